#include "app/App.h"

int main(int argc, char** argv) { return cake::runApp(argc, argv); }
