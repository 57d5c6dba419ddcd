<?xml version="1.0" encoding="UTF-8"?>
<!--
  New vehicle preparation report (typeFichier 15) to HTML: one printable
  page with the identification, the battery state, the modernisation
  campaign and the telecodings of every control unit.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_html.xsl"/>
  <xsl:include href="crpvn_commun_html.xsl"/>

  <xsl:template match="/">
    <xsl:call-template name="page-cr">
      <xsl:with-param name="titre">@P1-PVNXML</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="CAMPAGNE_MODERNISATION">
    <section data-el="CAMPAGNE_MODERNISATION">
      <h2>@P20-PVNXML</h2>
      <p class="carte">
        <xsl:call-template name="synthese"><xsl:with-param name="de" select="CM_Synthese"/></xsl:call-template><xsl:text> </xsl:text>
        <xsl:choose>
          <xsl:when test="normalize-space(CM_Phrase) != ''">
            <xsl:call-template name="texte"><xsl:with-param name="de" select="CM_Phrase"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>@P28-PVNXML</xsl:otherwise>
        </xsl:choose>
      </p>
      <xsl:call-template name="autres">
        <xsl:with-param name="enfants" select="'|CM_Phrase|CM_Synthese|'"/>
      </xsl:call-template>
    </section>
  </xsl:template>

  <xsl:template match="TELECODAGE">
    <section data-el="TELECODAGE">
      <h2>@P21-PVNXML</h2>
      <xsl:choose>
        <xsl:when test="not(CALC_TLCDG)">
          <p class="detail">@P27-PVNXML</p>
        </xsl:when>
        <xsl:otherwise>
          <table>
            <thead>
              <tr><th>@P22-PVNXML</th><th>@P23-PVNXML</th><th>@P24-PVNXML</th><th>@P25-PVNXML</th><th>@P26-PVNXML</th></tr>
            </thead>
            <tbody>
              <xsl:apply-templates select="CALC_TLCDG"/>
            </tbody>
          </table>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:call-template name="autres">
        <xsl:with-param name="enfants" select="'|CALC_TLCDG|'"/>
      </xsl:call-template>
    </section>
  </xsl:template>

  <xsl:template match="CALC_TLCDG">
    <xsl:variable name="unite">
      <xsl:call-template name="attribut"><xsl:with-param name="a" select="@Name"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="n" select="count(Codage)"/>
    <xsl:for-each select="Codage">
      <tr data-el="Codage">
        <xsl:if test="position() = 1">
          <td rowspan="{$n}"><strong><xsl:value-of select="$unite"/></strong></td>
        </xsl:if>
        <td><xsl:call-template name="attribut"><xsl:with-param name="a" select="@Name"/></xsl:call-template></td>
        <td class="code"><xsl:call-template name="texte"><xsl:with-param name="de" select="ValeurTelecodage"/></xsl:call-template></td>
        <td>
          <xsl:variable name="statut" select="normalize-space(STATUT_CODAGE)"/>
          <span class="etiquette {substring('nokok', 1 + 3 * number($statut = 'OK'), 3)}"><xsl:value-of select="$statut"/></span>
        </td>
        <td><xsl:call-template name="texte"><xsl:with-param name="de" select="TypeTelecodage"/></xsl:call-template></td>
      </tr>
    </xsl:for-each>
    <xsl:if test="not(Codage)">
      <tr data-el="CALC_TLCDG"><td><strong><xsl:value-of select="$unite"/></strong></td><td colspan="4"></td></tr>
    </xsl:if>
  </xsl:template>

</xsl:stylesheet>
