// The compiled parts of Asio, its TLS layer and Beast, built once here rather
// than inline in each file that uses them (engine_net defines the
// *_SEPARATE_COMPILATION switches for every user).
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
