// Replaced by the rebuild.
