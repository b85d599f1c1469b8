// Scaffold: the daily update joins here.
#include "model/Cust.h"

int CCust::RunDailyUpdate() {
    return 0;
}
