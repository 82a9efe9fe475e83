#pragma once

#include <QList>
#include <QStringView>
#include <optional>

// Targets whose payload is a zip package that its owner builds anew for every copy: the
// package records when it was made, and some entries carry no content, so the bytes of
// two copies of the same content differ. Such a target counts by what its package holds
// when copies are compared; its bytes are kept as read. The table with each target's
// owner and why is in PackagedTargets.cpp.
namespace PackagedTargets {

struct Package {
    // Entry names that carry no content, left out when copies are compared.
    QList<QByteArrayView> entriesWithoutContent;
};

// The package `target` names (MIME types compare without case and parameters); absent
// when the target is none of them.
std::optional<Package> find(QStringView target);

} // namespace PackagedTargets
