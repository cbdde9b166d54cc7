#include "clock/time_scale.h"

#include <climits>

#include "clock/state.h"
#include "platform/win16.h"

int32_t ClockTimeFrom(int64_t computerTime, int32_t offset) {
    const int64_t sum = computerTime + offset;
    // The tick's wrap takes latestTime off the offset, which must still fit 32 bits after it.
    const bool wrapHolds = static_cast<int64_t>(offset) - latestTime >= INT32_MIN;
    if (sum > INT32_MAX || (sum > latestTime && !wrapHolds)) {
        return static_cast<int32_t>(sum - (sum - 1) / latestTime * latestTime);
    }
    // A computer clock before 1901 has no place on the scale; its earliest second stands for it.
    return static_cast<int32_t>(sum < INT32_MIN ? INT32_MIN : sum);
}

int32_t ComputerTimeOnScale() { return ClockTimeFrom(GetComputerTime(), 0); }
