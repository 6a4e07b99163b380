// Placeholder so that a module folder without sources still makes a library.
