/*
 * Writes an unsigned number in binary without leading zeros; 5 gives "101", zero gives "0".
 */
#include "barvik/core/SupportClass.h"

namespace Barvik::SupportClass {

std::string ToBinaryString(uint32_t value)
{
    if (value == 0)
        return "0";
    std::string text;
    for (int bit = 31 - std::countl_zero(value); bit >= 0; --bit)
        text.push_back(((value >> bit) & 1u) ? '1' : '0');
    return text;
}

} // namespace Barvik::SupportClass
