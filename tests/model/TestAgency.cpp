#include "tests/support/agency/FakeAgency.h"

// Every test runs with a fresh agency of its own.
TAVELIN_TEST_AGENCY(TestSupport::CFakeAgency);
