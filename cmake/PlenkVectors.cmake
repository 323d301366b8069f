# plenk_vectors: the instruction-set variants of the pixel loops and the pick of one at run time
# (vectors/include/Vectors.h). Header-only, so that any room with loops worth widening links it
# without linking another room.
add_library(plenk_vectors INTERFACE)
target_include_directories(plenk_vectors INTERFACE ${CMAKE_CURRENT_LIST_DIR}/../vectors/include)

# The variants by the names Vectors::Name gives them, for the tests run once per variant.
set(PLENK_VECTOR_VARIANTS baseline avx2 avx512)
