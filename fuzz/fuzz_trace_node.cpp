// Node texts and attribute values from the host: any bytes, in either source
// code page, must give an element that an XML parser accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include <libxml/parser.h>

#include "fncxml/WrapperFNCXML.h"
#include "noeud/CTraceObjet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WrapperFNCXML* xml = WrapperFNCXML::CreerInstanceFncXML("./XML/");
    if (size < 2)
        return 0;
    WrapperFNCXML::SetEncodageSource(data[0] & 1 ? WrapperFNCXML::ENCODAGE_UTF8
                                                 : WrapperFNCXML::ENCODAGE_WINDOWS_1252);
    const std::string octets(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t coupure = octets.size() / 2;

    CTraceObjet racine("Trace", nullptr, octets.substr(0, coupure));
    racine.SetParam("a", octets.substr(coupure));
    CTraceObjet fils("f", &racine, octets.substr(coupure));
    std::string texte;
    racine.GetStringNodeUTF8(texte, xml);

    xmlDoc* doc = xmlReadMemory(texte.data(), static_cast<int>(texte.size()), "f.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        __builtin_trap();
    xmlFreeDoc(doc);
    return 0;
}
