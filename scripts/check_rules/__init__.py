"""The checks of the rules of docs/CODING.md (and the guide pages beside it), run by `scripts/check-rules`."""
