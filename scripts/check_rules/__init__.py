"""The checks of what docs/CODING.md states, run by `scripts/check-rules`."""
