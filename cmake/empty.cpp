// Keeps targets whose sources are all optional non-empty.
