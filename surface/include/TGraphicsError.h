#pragma once

#include <stdexcept>

// The one error the surface layer raises: a picture file that cannot be
// opened or read. The message is the text shown to the user.
class TGraphicsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
