#include "tests/support/agency/BankAgency.h"

// Every test runs with a fresh agency of its own.
TAVELIN_TEST_AGENCY(TestSupport::CBankAgency);
