#include "updater/QuilletApp.h"

CQuilletApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
