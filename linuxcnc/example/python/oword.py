# The configuration's O-word subroutines: cutdata's, one per program
# (o<cutdata_pimsot>, o<cutdata_vorax>, o<cutdata_ream>, ...).
from cutdata_owords import *  # noqa: F401,F403
