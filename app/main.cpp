/*
 * Passes the command line to td::RunMain and returns its result as the exit status.
 */
#include "app/td_main.h"

int main(int argc, char** argv) { return td::RunMain(argc, argv); }
