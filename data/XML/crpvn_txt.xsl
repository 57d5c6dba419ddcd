<?xml version="1.0" encoding="UTF-8"?>
<!--
  New vehicle preparation report (typeFichier 15) to text: the
  identification, the battery state, the modernisation campaign and the
  telecodings of every control unit.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_txt.xsl"/>
  <xsl:include href="crpvn_commun_txt.xsl"/>

  <xsl:template match="/">
    <xsl:call-template name="page-cr">
      <xsl:with-param name="titre">@P1-PVNXML</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="CAMPAGNE_MODERNISATION">
    <xsl:call-template name="titre"><xsl:with-param name="titre">@P20-PVNXML</xsl:with-param></xsl:call-template>
    <xsl:call-template name="synthese-ligne">
      <xsl:with-param name="synthese" select="CM_Synthese"/>
      <xsl:with-param name="texte">
        <xsl:choose>
          <xsl:when test="normalize-space(CM_Phrase) != ''"><xsl:call-template name="texte"><xsl:with-param name="de" select="CM_Phrase"/></xsl:call-template></xsl:when>
          <xsl:otherwise>@P28-PVNXML</xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="autres">
      <xsl:with-param name="enfants" select="'|CM_Phrase|CM_Synthese|'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="TELECODAGE">
    <xsl:call-template name="titre"><xsl:with-param name="titre">@P21-PVNXML</xsl:with-param></xsl:call-template>
    <xsl:if test="not(CALC_TLCDG)">
      <xsl:call-template name="ligne"><xsl:with-param name="texte">@P27-PVNXML</xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:apply-templates select="CALC_TLCDG"/>
    <xsl:call-template name="autres">
      <xsl:with-param name="enfants" select="'|CALC_TLCDG|'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The unit's name, then one line per parameter:
       "[OK] label = value (type)". -->
  <xsl:template match="CALC_TLCDG">
    <xsl:variable name="unite"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@Name"/></xsl:call-template></xsl:variable>
    <xsl:call-template name="titre">
      <xsl:with-param name="titre" select="normalize-space($unite)"/>
      <xsl:with-param name="retrait" select="2"/>
      <xsl:with-param name="trait" select="'~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~'"/>
    </xsl:call-template>
    <xsl:for-each select="Codage">
      <xsl:variable name="nom"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@Name"/></xsl:call-template></xsl:variable>
      <xsl:variable name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="ValeurTelecodage"/></xsl:call-template></xsl:variable>
      <xsl:variable name="type"><xsl:call-template name="texte"><xsl:with-param name="de" select="TypeTelecodage"/></xsl:call-template></xsl:variable>
      <xsl:call-template name="ligne">
        <xsl:with-param name="retrait" select="4"/>
        <xsl:with-param name="texte">
          <xsl:value-of select="concat('[', normalize-space(STATUT_CODAGE), '] ', normalize-space($nom))"/>
          <xsl:if test="normalize-space($valeur) != ''"><xsl:value-of select="concat(' = ', normalize-space($valeur))"/></xsl:if>
          <xsl:if test="normalize-space($type) != ''"><xsl:value-of select="concat(' (', normalize-space($type), ')')"/></xsl:if>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
