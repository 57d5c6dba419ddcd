#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TraceComplete.h"
#include "commun/WrapperFNCXMLOrvex.h"

class Projection : public spytest::TempDirTest {};

TEST_F(Projection, Apercu) {
    projtest::EcrireTraceComplete(Path("20260305140709&VF1AB000123456789&Berline.xml"));
    WrapperFNCXMLOrvex x;
    ASSERT_EQ(x.InitModule("FRANCAIS"), 1);
    Retour_XML r{};
    InfosFichierXML i{};
    ASSERT_EQ(x.OuvertureTraductionXML(Path("20260305140709&VF1AB000123456789&Berline.xml").c_str(), &i, &r), 1) << r.TexteCorrespondant;
    EXPECT_EQ(x.ProjectionXML("/tmp/fncxml_expert.htm", 11, 1, &r), 1) << r.codeErreur << r.TexteCorrespondant;
    EXPECT_EQ(x.ProjectionXML("/tmp/fncxml_client.htm", 11, 2, &r), 1) << r.codeErreur << r.TexteCorrespondant;
    EXPECT_EQ(x.ProjectionXML("/tmp/fncxml.txt", 15, 1, &r), 1) << r.codeErreur << r.TexteCorrespondant;
    EXPECT_EQ(x.ParseAndTranslate(Path("20260305140709&VF1AB000123456789&Berline.xml").c_str(), "/tmp/fncxml_trad.xml", &r), 1) << r.TexteCorrespondant;
}
