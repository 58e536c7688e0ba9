#pragma once
// EXPECT_THROW_MSG: a statement must raise an error of the given type with exactly the given
// message. Error messages are part of the contract, so tests assert them whole.

#include <gtest/gtest.h>

#include <string>

namespace borvel::test {

// The text an error shows: message() where the error has one (it may hold a NUL byte, which
// what() would cut off), what() otherwise.
template <class Error> std::string messageOf(const Error& error) {
    if constexpr (requires { error.message(); })
        return std::string(error.message());
    else
        return error.what();
}

} // namespace borvel::test

// Fails when statement raises nothing; an error of another type passes through and fails the
// test as gtest reports any escaping exception.
#define EXPECT_THROW_MSG(statement, ErrorType, expected)                                           \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
            ADD_FAILURE() << "no " #ErrorType " from " #statement;                                 \
        } catch (const ErrorType& thrownError) {                                                   \
            EXPECT_EQ(::borvel::test::messageOf(thrownError), std::string(expected))               \
                << "from " #statement;                                                             \
        }                                                                                          \
    } while (false)
