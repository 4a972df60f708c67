// The launcher and the setup program in one executable: their libraries are
// compiled against the two builds of the toolkit, so this must not link.
int SetupMain();
int TorvaDeskMain();

int main() { return SetupMain() + TorvaDeskMain(); }
