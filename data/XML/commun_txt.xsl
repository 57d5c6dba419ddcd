<?xml version="1.0" encoding="UTF-8"?>
<!--
  Shared layout of every text projection: page title, section titles,
  aligned "label : value" lines and the generic rendering of any element.
  Included by the trace and report text sheets; parameters and texts come
  from commun_textes.xsl. The library cuts the lines of a text projection to
  80 columns, continuing a "label : value" line under its value.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_textes.xsl"/>

  <xsl:output method="text" encoding="UTF-8"/>

  <!-- Lines are written inside an element <l>, which the text output leaves
       out: libxslt grows one text node of the result by copying it whole
       for each text added, so without these elements a long trace would
       cost time in the square of its length. -->

  <xsl:variable name="nl" select="'&#10;'"/>
  <xsl:variable name="blancs" select="'                                                                                '"/>
  <xsl:variable name="egal" select="'================================================================================'"/>
  <xsl:variable name="tiret" select="'--------------------------------------------------------------------------------'"/>
  <!-- Width of the label column of "label : value" lines. -->
  <xsl:variable name="largeurLibelle" select="24"/>

  <xsl:template name="titre-page">
    <xsl:param name="titre"/>
    <xsl:param name="sous-titre" select="''"/>
    <l>
      <xsl:value-of select="$egal"/><xsl:value-of select="$nl"/>
      <xsl:value-of select="$titre"/><xsl:value-of select="$nl"/>
      <xsl:if test="normalize-space($sous-titre) != ''">
        <xsl:value-of select="normalize-space($sous-titre)"/><xsl:value-of select="$nl"/>
      </xsl:if>
      <xsl:value-of select="$egal"/><xsl:value-of select="$nl"/>
    </l>
  </xsl:template>

  <!-- A section title, underlined to its length. -->
  <xsl:template name="titre">
    <xsl:param name="titre"/>
    <xsl:param name="retrait" select="0"/>
    <xsl:param name="trait" select="$tiret"/>
    <l>
      <xsl:value-of select="$nl"/>
      <xsl:value-of select="substring($blancs, 1, $retrait)"/><xsl:value-of select="$titre"/><xsl:value-of select="$nl"/>
      <xsl:value-of select="substring($blancs, 1, $retrait)"/><xsl:value-of select="substring($trait, 1, string-length($titre))"/><xsl:value-of select="$nl"/>
    </l>
  </xsl:template>

  <!-- "label : value" on one line, the values aligned; left out when the
       value is empty. -->
  <xsl:template name="champ">
    <xsl:param name="libelle"/>
    <xsl:param name="valeur"/>
    <xsl:param name="retrait" select="2"/>
    <xsl:if test="normalize-space($valeur) != ''">
      <l>
        <xsl:value-of select="substring($blancs, 1, $retrait)"/>
        <xsl:value-of select="$libelle"/>
        <xsl:value-of select="substring($blancs, 1, $largeurLibelle + 2 - $retrait - string-length($libelle))"/>
        <xsl:text> : </xsl:text>
        <xsl:value-of select="normalize-space($valeur)"/>
        <xsl:value-of select="$nl"/>
      </l>
    </xsl:if>
  </xsl:template>

  <!-- One line of text at an indent. -->
  <xsl:template name="ligne">
    <xsl:param name="texte"/>
    <xsl:param name="retrait" select="2"/>
    <xsl:if test="normalize-space($texte) != ''">
      <l>
        <xsl:value-of select="substring($blancs, 1, $retrait)"/>
        <xsl:value-of select="normalize-space($texte)"/>
        <xsl:value-of select="$nl"/>
      </l>
    </xsl:if>
  </xsl:template>

  <!-- What a sheet does not know about an element (see commun_html.xsl). -->
  <xsl:template name="autres">
    <xsl:param name="attributs" select="'||'"/>
    <xsl:param name="enfants" select="'||'"/>
    <xsl:param name="retrait" select="4"/>
    <xsl:for-each select="@*[namespace-uri() = ''][not(contains($attributs, concat('|', local-name(), '|')))]">
      <xsl:call-template name="champ">
        <xsl:with-param name="libelle" select="local-name()"/>
        <xsl:with-param name="valeur"><xsl:call-template name="attribut"><xsl:with-param name="a" select="."/></xsl:call-template></xsl:with-param>
        <xsl:with-param name="retrait" select="$retrait"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:apply-templates mode="generique" select="*[not(contains($enfants, concat('|', local-name(), '|')))]">
      <xsl:with-param name="retrait" select="$retrait"/>
    </xsl:apply-templates>
  </xsl:template>

  <!-- Generic rendering: "[name] attribute=value ... text", children below. -->
  <xsl:template match="*" mode="generique">
    <xsl:param name="retrait" select="2"/>
    <xsl:variable name="r" select="$retrait mod 40"/>
    <xsl:variable name="t"><xsl:call-template name="texte"/></xsl:variable>
    <l>
      <xsl:value-of select="substring($blancs, 1, $r)"/>
      <xsl:text>[</xsl:text><xsl:value-of select="local-name()"/><xsl:text>]</xsl:text>
      <xsl:for-each select="@*[namespace-uri() = '']">
        <xsl:text> </xsl:text><xsl:value-of select="local-name()"/><xsl:text>=</xsl:text>
        <xsl:call-template name="attribut"><xsl:with-param name="a" select="."/></xsl:call-template>
      </xsl:for-each>
      <xsl:if test="normalize-space($t) != ''"><xsl:text> </xsl:text><xsl:value-of select="normalize-space($t)"/></xsl:if>
      <xsl:value-of select="$nl"/>
    </l>
    <xsl:apply-templates mode="generique" select="*[not(self::phrase)]">
      <xsl:with-param name="retrait" select="$r + 2"/>
    </xsl:apply-templates>
  </xsl:template>

  <xsl:template name="pied">
    <xsl:value-of select="$nl"/>
    <xsl:value-of select="$tiret"/><xsl:value-of select="$nl"/>
    <xsl:text>@P106-SPYXML</xsl:text><xsl:value-of select="$nl"/>
  </xsl:template>

</xsl:stylesheet>
