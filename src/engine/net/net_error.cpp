/*
 * Turns a NetError into a short fixed text; the strings are literals, so the caller never frees
 * them.
 */
#include "engine/net/net_error.hpp"

namespace engine {

const char* net_error_name(NetError e) {
    switch (e) {
        case NetError::OK:
            return "ok";
        case NetError::UNCONFIGURED:
            return "unconfigured";
        case NetError::CONNECTION_ERROR:
            return "connection error";
        case NetError::INVALID_PARAMETER:
            return "invalid parameter";
        case NetError::CANT_CONNECT:
            return "cannot connect";
        case NetError::CANT_CREATE:
            return "cannot create";
        case NetError::BUFFER_FULL:
            return "buffer full";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

}  // namespace engine
