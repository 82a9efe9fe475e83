#pragma once

#include <cstdint>

struct wl_interface;
struct wl_proxy;

// ext-data-control-v1 and wlr-data-control-unstable-v1 are one protocol under two names:
// the same requests and events with the same arguments and opcodes (checked against the
// generated headers in DataControlProtocol.cpp). The session drives either through
// these tables, with requests marshalled by opcode and events received through the
// listener layouts below.
struct DataControlProtocol {
    const char *managerName;
    const wl_interface *manager;
    const wl_interface *device;
    const wl_interface *source;
    const wl_interface *offer;
    // The version bound: 1 everywhere, so that no primary selection is sent where the
    // protocol makes it optional.
    uint32_t version;

    // Preferred first: the standard protocol, then the wlroots one it came from.
    static const DataControlProtocol ext;
    static const DataControlProtocol wlr;

    enum ManagerRequest : uint32_t { createDataSource = 0, getDataDevice = 1, destroyManager = 2 };
    enum DeviceRequest : uint32_t { setSelection = 0, destroyDevice = 1 };
    enum SourceRequest : uint32_t { offerType = 0, destroySource = 1 };
    enum OfferRequest : uint32_t { receive = 0, destroyOffer = 1 };

    struct DeviceListener {
        void (*dataOffer)(void *data, wl_proxy *device, wl_proxy *offer);
        void (*selection)(void *data, wl_proxy *device, wl_proxy *offer);
        void (*finished)(void *data, wl_proxy *device);
        void (*primarySelection)(void *data, wl_proxy *device, wl_proxy *offer);
    };
    struct SourceListener {
        void (*send)(void *data, wl_proxy *source, const char *mimeType, int32_t fd);
        void (*cancelled)(void *data, wl_proxy *source);
    };
    struct OfferListener {
        void (*offer)(void *data, wl_proxy *offer, const char *mimeType);
    };
};
