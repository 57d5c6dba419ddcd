#!/usr/bin/env python3
"""Lists every function and variable the installed headers declare without
defining them, and writes a program that takes the address of each: it links
only when the shared library exports every one of them.

usage: Declarees.py INCLUDE_DIR OUTPUT.cpp
"""
import os
import sys

import clang.cindex as ci

K = ci.CursorKind
FONCTIONS = {K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.CONVERSION_FUNCTION}
PORTEES = {K.NAMESPACE, K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.LINKAGE_SPEC}


def dans(p_cursor, p_racine):
    f = p_cursor.location.file
    return f is not None and os.path.realpath(f.name).startswith(p_racine)


def supprimee_ou_par_defaut(p_cursor):
    mots = [t.spelling for t in p_cursor.get_tokens()]
    for i in range(len(mots) - 1):
        if mots[i] == "=" and mots[i + 1] in ("delete", "default"):
            return True
    return False


def a_lier(p_cursor):
    """A declaration some other translation unit must define."""
    if p_cursor.linkage != ci.LinkageKind.EXTERNAL:
        return False
    definition = p_cursor.get_definition()
    if definition is not None:
        return False  # defined in a header: inline, or a template
    if p_cursor.kind in FONCTIONS:
        if p_cursor.kind != K.FUNCTION_DECL and p_cursor.is_pure_virtual_method():
            return False
        return not supprimee_ou_par_defaut(p_cursor)
    # A variable: static data member or extern, not constexpr or inline.
    mots = [t.spelling for t in p_cursor.get_tokens()]
    return "constexpr" not in mots and "inline" not in mots


def parcourir(p_cursor, p_racine, p_vus, p_sortie):
    for c in p_cursor.get_children():
        if not dans(c, p_racine):
            continue
        if c.kind in PORTEES:
            if c.kind == K.NAMESPACE and not c.spelling:
                continue  # internal linkage
            parcourir(c, p_racine, p_vus, p_sortie)
        elif c.kind in FONCTIONS or c.kind == K.VAR_DECL:
            if a_lier(c) and c.mangled_name and c.mangled_name not in p_vus:
                p_vus.add(c.mangled_name)
                p_sortie.append((c, c.kind == K.VAR_DECL))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    racine = os.path.realpath(sys.argv[1]) + os.sep
    index = ci.Index.create()
    unite = index.parse(os.path.join(racine, "SpyOrvex.h"),
                        args=["-x", "c++", "-std=c++20", "-I", racine])
    erreurs = [d for d in unite.diagnostics if d.severity >= ci.Diagnostic.Error]
    if erreurs:
        sys.exit("SpyOrvex.h does not compile on its own:\n" + "\n".join(map(str, erreurs)))
    trouvees = []
    parcourir(unite.cursor, racine, set(), trouvees)
    lignes = ["// Written by Declarees.py: the address of every function and variable",
              "// the installed headers declare and leave to the library.", "#include <cstdio>", ""]
    for i, (c, variable) in enumerate(trouvees):
        lieu = "%s:%d" % (os.path.relpath(c.location.file.name, racine), c.location.line)
        lignes.append("// %s %s" % (lieu, c.displayname))
        genre = "char" if variable else "void"
        lignes.append('extern "C" %s s%d%s __asm__("%s");' %
                      (genre, i, "" if variable else "()", c.mangled_name))
    lignes.append("")
    lignes.append("const void* const kAdresses[] = {")
    lignes += ["    reinterpret_cast<const void*>(&s%d)," % i for i in range(len(trouvees))]
    lignes.append("    nullptr};")
    lignes.append("")
    lignes.append("int main() {")
    lignes.append("    int n = 0;")
    lignes.append("    for (const void* const* a = kAdresses; *a; ++a)")
    lignes.append("        ++n;")
    lignes.append('    std::printf("%d declared functions and variables\\n", n);')
    lignes.append("    return n == %d ? 0 : 1;" % len(trouvees))
    lignes.append("}")
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(lignes) + "\n")
    print(len(trouvees))


if __name__ == "__main__":
    main()
