#pragma once
#include <exception>
#include <string>

// The one failure of the expression language: a message for the user and the part of the
// expression it concerns. Callers report the message only.
class CParserException : public std::exception {
  public:
    CParserException(std::string message, std::string subExpression = std::string())
        : message(std::move(message)), subExpression(std::move(subExpression)) {}

    const char* what() const noexcept override { return message.c_str(); }
    const std::string& getMessage() const { return message; }
    const std::string& getSubExpression() const { return subExpression; }

  private:
    std::string message;
    std::string subExpression;
};
