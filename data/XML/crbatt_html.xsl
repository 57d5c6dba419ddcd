<?xml version="1.0" encoding="UTF-8"?>
<!--
  Battery charge test report (typeFichier 16) to HTML: one printable page
  with the identification and the battery state.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_html.xsl"/>
  <xsl:include href="crpvn_commun_html.xsl"/>

  <xsl:template match="/">
    <xsl:call-template name="page-cr">
      <xsl:with-param name="titre">@P2-PVNXML</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

</xsl:stylesheet>
