"""Imports every drawing module so that their recipes are registered."""

from . import mouth, props, rig, scenery, sheets, targets  # noqa: F401
from .registry import RECIPES  # noqa: F401
