/*
 * Holds the fixed banks in key order, built on first use.
 */
#include "strips/X32Bank.h"

const std::vector<X32Bank>& X32Bank::fixed()
{
    static const std::vector<X32Bank> banks {
        ch1_32(), ch1_16dca(), ch17_32dca(), auxFX(), busMtx(), all(),
    };
    return banks;
}
