#pragma once
// An Extended Channel Interpretation designator: the value that names how following data is read.

namespace Barvik::Common {

class ECI {
public:
    int Value() const { return value_; }

    /// The registered character-set ECI for `value`, or nullptr for an unregistered value or one
    /// of 900 and above. A value below 0 or above 999999 throws ArgumentException
    /// "Bad ECI value: <value>".
    static const ECI* getECIByValue(int value);

protected:
    explicit constexpr ECI(int value) : value_(value) {}
    ~ECI() = default;

private:
    int value_;
};

} // namespace Barvik::Common
