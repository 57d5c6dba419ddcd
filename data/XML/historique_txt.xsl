<?xml version="1.0" encoding="UTF-8"?>
<!--
  History of a vehicle, or the visits where a fault code was seen
  (typeFichier 17), to text: one block per visit, newest first, with the
  faults found and whether they were cleared.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_txt.xsl"/>
  <xsl:include href="historique_commun.xsl"/>

  <xsl:template match="/Historique">
    <xsl:call-template name="titre-page">
      <xsl:with-param name="titre"><xsl:call-template name="titre-historique"/></xsl:with-param>
      <xsl:with-param name="sous-titre"><xsl:value-of select="concat(@vin, @code, '  -  ', @visites, ' ')"/>@P426-SPYXML</xsl:with-param>
    </xsl:call-template>
    <xsl:apply-templates select="avertissement"/>
    <xsl:if test="not(visite)">
      <xsl:call-template name="ligne"><xsl:with-param name="texte">@P420-SPYXML</xsl:with-param><xsl:with-param name="retrait" select="0"/></xsl:call-template>
    </xsl:if>
    <xsl:apply-templates select="visite"/>
    <xsl:call-template name="pied"/>
  </xsl:template>

  <xsl:template match="avertissement">
    <l><xsl:value-of select="$nl"/></l>
    <xsl:call-template name="ligne">
      <xsl:with-param name="texte"><xsl:call-template name="texte-avertissement"/></xsl:with-param>
      <xsl:with-param name="retrait" select="0"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="visite">
    <xsl:call-template name="titre">
      <xsl:with-param name="titre"><xsl:call-template name="titre-visite"/></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P404-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@poste"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P421-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@vin"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P423-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@vehicule"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P405-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@titre"/></xsl:call-template></xsl:with-param></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P406-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@client"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P417-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@preparateur"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P416-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@km"/></xsl:call-template>
    <xsl:if test="@genre = 'trace'">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P407-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte-resultat-intervention"/></xsl:with-param></xsl:call-template>
    </xsl:if>
    <xsl:if test="defaut">
      <xsl:call-template name="ligne"><xsl:with-param name="texte">@P408-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:for-each select="defaut">
        <xsl:call-template name="ligne">
          <xsl:with-param name="texte"><xsl:call-template name="texte-defaut"/></xsl:with-param>
          <xsl:with-param name="retrait" select="4"/>
        </xsl:call-template>
      </xsl:for-each>
    </xsl:if>
  </xsl:template>

</xsl:stylesheet>
