# Writes OUT, a C++ header holding the text of IN as the string NAME.
file(READ "${IN}" texte)
file(WRITE "${OUT}" "// Made from ${IN}; do not edit.\n#pragma once\ninline constexpr const char ${NAME}[] = R\"SCENARIO(${texte})SCENARIO\";\n")
