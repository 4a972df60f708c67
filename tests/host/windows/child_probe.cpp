// A child program for the tests: notes how many arguments it got in
// args.txt in the current directory and ends with status 7.
#include <fstream>

int main(int argc, char**) {
  std::ofstream("args.txt") << argc - 1 << "\n";
  return 7;
}
