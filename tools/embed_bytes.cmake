# Writes the file INPUT as a C++ header OUTPUT that defines the byte array NAME, for data the
# program carries inside itself:
#   cmake -DINPUT=FILE -DOUTPUT=HEADER -DNAME=ARRAY -P tools/embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// The bytes of ${source}, written by tools/embed_bytes.cmake at build time.\n"
                       "#pragma once\n\ninline constexpr unsigned char ${NAME}[] = {\n${bytes}};\n")
