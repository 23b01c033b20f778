"""Drawing, synthesis and file-writing routines of the placeholder asset pack."""
