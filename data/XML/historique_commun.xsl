<?xml version="1.0" encoding="UTF-8"?>
<!--
  Texts shared by the history's HTML and text sheets (historique_html.xsl,
  historique_txt.xsl). Included after commun_html.xsl or commun_txt.xsl.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:template name="titre-historique">
    <xsl:choose>
      <xsl:when test="/Historique/@code">@P401-SPYXML</xsl:when>
      <xsl:otherwise>@P400-SPYXML</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="texte-genre">
    <xsl:choose>
      <xsl:when test="@genre = 'pvn'">@P413-SPYXML</xsl:when>
      <xsl:when test="@genre = 'chb'">@P414-SPYXML</xsl:when>
      <xsl:otherwise>@P415-SPYXML</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "date - kind" of a visit. -->
  <xsl:template name="titre-visite">
    <xsl:value-of select="@date"/>
    <xsl:text>  </xsl:text>
    <xsl:call-template name="texte-genre"/>
  </xsl:template>

  <xsl:template name="texte-avertissement">
    <xsl:choose>
      <xsl:when test="@genre = 'absente'">@P418-SPYXML</xsl:when>
      <xsl:otherwise>@P419-SPYXML <xsl:value-of select="."/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="texte-nature">
    <xsl:choose>
      <xsl:when test="@nature = 'intermittent'">@P411-SPYXML</xsl:when>
      <xsl:otherwise>@P412-SPYXML</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="texte-efface">
    <xsl:choose>
      <xsl:when test="@efface = '1'">@P409-SPYXML</xsl:when>
      <xsl:otherwise>@P410-SPYXML</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "CODE label (system) - nature - cleared" on one line. -->
  <xsl:template name="texte-defaut">
    <xsl:value-of select="@code"/>
    <xsl:text> </xsl:text>
    <xsl:call-template name="attribut"><xsl:with-param name="a" select="@libelle"/></xsl:call-template>
    <xsl:if test="normalize-space(@systeme) != ''">
      <xsl:text> (</xsl:text><xsl:value-of select="@systeme"/><xsl:text>)</xsl:text>
    </xsl:if>
    <xsl:text> - </xsl:text>
    <xsl:call-template name="texte-nature"/>
    <xsl:text> - </xsl:text>
    <xsl:call-template name="texte-efface"/>
  </xsl:template>

</xsl:stylesheet>
