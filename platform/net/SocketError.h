#pragma once
#include <stdexcept>
#include <string>

// Every socket failure (including a peer that closed the connection) is reported as this.
class SocketError : public std::runtime_error {
  public:
    explicit SocketError(const std::string& what) : std::runtime_error(what) {}
};
