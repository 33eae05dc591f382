// Shared test helpers live in this folder; see TestGame.h.
