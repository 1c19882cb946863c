// Comma-separated text reader.
