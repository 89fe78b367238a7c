// keeps the game library non-empty
