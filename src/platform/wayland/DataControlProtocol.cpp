/*
 * Fills in the two protocol tables the session chooses between and proves at compile time that one
 * set of opcodes and listener layouts serves both. The interface descriptors come from the
 * generated headers, and a differing request number or listener size stops the build, so
 * marshalling needs no branch per protocol.
 */
#include "platform/wayland/DataControlProtocol.h"

#include <ext-data-control-v1-client-protocol.h>
#include <wlr-data-control-unstable-v1-client-protocol.h>

#include <type_traits>

// The initialisers follow the member order of the struct. The four interface pointers share one
// type, so two of them swapped would still compile and then create proxies of the wrong kind.
const DataControlProtocol DataControlProtocol::ext{
    "ext_data_control_manager_v1",         &ext_data_control_manager_v1_interface,
    &ext_data_control_device_v1_interface, &ext_data_control_source_v1_interface,
    &ext_data_control_offer_v1_interface,  1};

const DataControlProtocol DataControlProtocol::wlr{
    "zwlr_data_control_manager_v1",         &zwlr_data_control_manager_v1_interface,
    &zwlr_data_control_device_v1_interface, &zwlr_data_control_source_v1_interface,
    &zwlr_data_control_offer_v1_interface,  1};

// The opcodes the session marshals are those of both protocols.
#define STASHWELL_SAME_OPCODE(ours, extName, wlrName)                                              \
    static_assert(DataControlProtocol::ours == EXT_DATA_CONTROL_##extName &&                       \
                  DataControlProtocol::ours == ZWLR_DATA_CONTROL_##wlrName)
STASHWELL_SAME_OPCODE(createDataSource, MANAGER_V1_CREATE_DATA_SOURCE,
                      MANAGER_V1_CREATE_DATA_SOURCE);
STASHWELL_SAME_OPCODE(getDataDevice, MANAGER_V1_GET_DATA_DEVICE, MANAGER_V1_GET_DATA_DEVICE);
STASHWELL_SAME_OPCODE(destroyManager, MANAGER_V1_DESTROY, MANAGER_V1_DESTROY);
// This opcode is 0, as createDataSource is: a number has meaning only on the interface it is sent
// to, so each is checked against the constant of its own interface.
STASHWELL_SAME_OPCODE(setSelection, DEVICE_V1_SET_SELECTION, DEVICE_V1_SET_SELECTION);
STASHWELL_SAME_OPCODE(destroyDevice, DEVICE_V1_DESTROY, DEVICE_V1_DESTROY);
STASHWELL_SAME_OPCODE(offerType, SOURCE_V1_OFFER, SOURCE_V1_OFFER);
STASHWELL_SAME_OPCODE(destroySource, SOURCE_V1_DESTROY, SOURCE_V1_DESTROY);
STASHWELL_SAME_OPCODE(receive, OFFER_V1_RECEIVE, OFFER_V1_RECEIVE);
STASHWELL_SAME_OPCODE(destroyOffer, OFFER_V1_DESTROY, OFFER_V1_DESTROY);
#undef STASHWELL_SAME_OPCODE

// The listeners are arrays of function pointers in event order: ours must have the
// generated ones' size, so that every event finds its slot.
static_assert(sizeof(DataControlProtocol::DeviceListener) ==
                  sizeof(ext_data_control_device_v1_listener) &&
              sizeof(DataControlProtocol::DeviceListener) ==
                  sizeof(zwlr_data_control_device_v1_listener));
// Size stands for the number of slots, not their order: the members in the header have to stay in
// event order.
static_assert(sizeof(DataControlProtocol::SourceListener) ==
                  sizeof(ext_data_control_source_v1_listener) &&
              sizeof(DataControlProtocol::SourceListener) ==
                  sizeof(zwlr_data_control_source_v1_listener));
static_assert(sizeof(DataControlProtocol::OfferListener) ==
                  sizeof(ext_data_control_offer_v1_listener) &&
              sizeof(DataControlProtocol::OfferListener) ==
                  sizeof(zwlr_data_control_offer_v1_listener));
