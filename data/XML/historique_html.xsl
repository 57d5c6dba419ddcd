<?xml version="1.0" encoding="UTF-8"?>
<!--
  History of a vehicle, or the visits where a fault code was seen
  (typeFichier 17), to HTML: one printable page, a card per visit, newest
  first, its faults in a table.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_html.xsl"/>
  <xsl:include href="historique_commun.xsl"/>

  <xsl:template match="/Historique">
    <xsl:variable name="titre"><xsl:call-template name="titre-historique"/></xsl:variable>
    <xsl:call-template name="doctype"/>
    <html lang="{$langHtml}" dir="{$dir}">
      <xsl:call-template name="tete"><xsl:with-param name="titre" select="concat($titre, ' ', @vin, @code)"/></xsl:call-template>
      <body>
        <div class="page">
          <header class="entete">
            <h1><xsl:value-of select="$titre"/></h1>
            <p class="sous-titre"><span class="code"><xsl:value-of select="concat(@vin, @code)"/></span> - <xsl:value-of select="@visites"/> @P426-SPYXML</p>
          </header>
          <xsl:for-each select="avertissement">
            <p class="carte partiel"><xsl:call-template name="texte-avertissement"/></p>
          </xsl:for-each>
          <xsl:if test="not(visite)"><p>@P420-SPYXML</p></xsl:if>
          <xsl:apply-templates select="visite"/>
          <xsl:call-template name="pied"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="visite">
    <section class="carte">
      <h2><xsl:call-template name="titre-visite"/></h2>
      <dl class="grille">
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
      </dl>
      <xsl:if test="defaut">
        <h3>@P408-SPYXML</h3>
        <table>
          <thead><tr><th>@P422-SPYXML</th><th>@P427-SPYXML</th><th>@P424-SPYXML</th><th>@P425-SPYXML</th><th>@P409-SPYXML</th></tr></thead>
          <tbody>
            <xsl:for-each select="defaut">
              <tr>
                <td class="code"><xsl:value-of select="@code"/></td>
                <td><xsl:call-template name="attribut"><xsl:with-param name="a" select="@libelle"/></xsl:call-template></td>
                <td><xsl:value-of select="@systeme"/></td>
                <td><xsl:call-template name="texte-nature"/></td>
                <td>
                  <span>
                    <xsl:attribute name="class">etiquette <xsl:choose><xsl:when test="@efface = '1'">ok</xsl:when><xsl:otherwise>nok</xsl:otherwise></xsl:choose></xsl:attribute>
                    <xsl:call-template name="texte-efface"/>
                  </span>
                </td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </xsl:if>
    </section>
  </xsl:template>

</xsl:stylesheet>
