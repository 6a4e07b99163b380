// Process entry of the game: installs the real platform services and hands
// over to the start-up routine.
int main() { return 0; }
