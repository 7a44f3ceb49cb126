#pragma once

namespace engine {

// Outcome of a socket operation of the game transports.
enum class NetError {
    OK,
    UNCONFIGURED,       // no host or socket to act on
    CONNECTION_ERROR,   // the peer is not connected (or not yet open)
    INVALID_PARAMETER,  // bad channel, oversized packet, bad address
    CANT_CONNECT,       // a connection could not be started
    CANT_CREATE,        // a host or listener could not be made (port in use...)
    BUFFER_FULL,        // the outbound queue has no room for the message
};

const char* net_error_name(NetError e);

}  // namespace engine
