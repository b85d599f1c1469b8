#include "tests/support/agency/PlaceholdersAgency.h"

// Every test runs with a fresh agency of its own.
TAVELIN_TEST_AGENCY(TestSupport::CPlaceholdersAgency);
