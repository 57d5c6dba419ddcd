<?xml version="1.0" encoding="UTF-8"?>
<!--
  Trace to HTML for the vehicle owner: the workshop, the vehicle, the date
  and mileage, the faults found and cleared, the work done and the result.
  Technical records (operator, contexts, measures, data values, telecoding
  parameters, tree steps) are left out.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_html.xsl"/>

  <xsl:variable name="client" select="/Trace/chapitre[number(@code) = 1][1]"/>
  <xsl:variable name="outil" select="$client/infoOutil[1]"/>
  <xsl:variable name="items" select="/Trace/chapitre[not(number(@code) = 1)]/*"/>

  <xsl:template match="/">
    <xsl:call-template name="doctype"/>
    <html lang="{$langHtml}" dir="{$dir}">
      <xsl:call-template name="tete">
        <xsl:with-param name="titre">@P2-SPYXML</xsl:with-param>
      </xsl:call-template>
      <body>
        <div class="page client">
          <header class="entete">
            <h1>@P2-SPYXML</h1>
            <p class="sous-titre">
              <xsl:for-each select="$client/infoCons/adr"><xsl:call-template name="texte"/></xsl:for-each>
              <xsl:for-each select="$client/infoCons/@telfixe[. != '']"> · <xsl:value-of select="."/></xsl:for-each>
            </p>
          </header>

          <main>
          <section>
            <h2>@P113-SPYXML</h2>
            <dl class="grille">
              <xsl:call-template name="champ">
                <xsl:with-param name="libelle">@P67-SPYXML</xsl:with-param>
                <xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="$client/autre/client"/></xsl:call-template></xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="champ">
                <xsl:with-param name="libelle">@P87-SPYXML</xsl:with-param>
                <xsl:with-param name="valeur" select="/*/@tr:date"/>
              </xsl:call-template>
              <xsl:call-template name="champ">
                <xsl:with-param name="libelle">@P4-SPYXML</xsl:with-param>
                <xsl:with-param name="valeur"><xsl:for-each select="$items[self::vehicule][1]"><xsl:call-template name="nom-vehicule"/></xsl:for-each></xsl:with-param>
                <xsl:with-param name="el" select="'vehicule'"/>
              </xsl:call-template>
              <xsl:call-template name="champ">
                <xsl:with-param name="libelle">@P7-SPYXML</xsl:with-param>
                <xsl:with-param name="valeur">
                  <xsl:choose>
                    <xsl:when test="$items[self::vin]"><xsl:value-of select="$items[self::vin][1]/@num"/></xsl:when>
                    <xsl:otherwise><xsl:value-of select="$outil/@VinSaisieClient"/></xsl:otherwise>
                  </xsl:choose>
                </xsl:with-param>
                <xsl:with-param name="el" select="'vin'"/>
              </xsl:call-template>
              <xsl:call-template name="champ">
                <xsl:with-param name="libelle">@P78-SPYXML</xsl:with-param>
                <xsl:with-param name="valeur" select="$outil/@immatriculation"/>
              </xsl:call-template>
              <xsl:call-template name="champ">
                <xsl:with-param name="libelle">@P29-SPYXML</xsl:with-param>
                <xsl:with-param name="valeur"><xsl:call-template name="kilometrage"><xsl:with-param name="v" select="$outil/@kilometrage"/></xsl:call-template></xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="champ">
                <xsl:with-param name="libelle">@P66-SPYXML</xsl:with-param>
                <xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="$client/infoCons/technicien"/></xsl:call-template></xsl:with-param>
              </xsl:call-template>
            </dl>
          </section>

          <section>
            <h2>@P103-SPYXML</h2>
            <xsl:variable name="defauts" select="$items//def[not(@fauxdef = '1')]"/>
            <xsl:choose>
              <xsl:when test="$defauts">
                <table>
                  <thead><tr><th>@P10-SPYXML</th><th>@P17-SPYXML</th><th>@P19-SPYXML</th></tr></thead>
                  <tbody>
                    <xsl:for-each select="$defauts">
                      <tr data-el="def">
                        <td><xsl:for-each select="(ancestor::Calcul | ancestor::jdd)[last()]/systeme[1]"><xsl:call-template name="systeme"/></xsl:for-each></td>
                        <td class="code"><xsl:value-of select="@codedef"/></td>
                        <td><xsl:call-template name="texte"><xsl:with-param name="de" select="deflib"/></xsl:call-template></td>
                      </tr>
                    </xsl:for-each>
                  </tbody>
                </table>
              </xsl:when>
              <xsl:otherwise><p>@P105-SPYXML</p></xsl:otherwise>
            </xsl:choose>
          </section>

          <xsl:if test="$items[self::effdef]">
            <section>
              <h2>@P36-SPYXML</h2>
              <table>
                <thead><tr><th>@P10-SPYXML</th><th>@P37-SPYXML</th></tr></thead>
                <tbody>
                  <xsl:for-each select="$items[self::effdef]">
                    <tr data-el="effdef">
                      <td><xsl:for-each select="systeme"><xsl:call-template name="systeme"/></xsl:for-each></td>
                      <td><xsl:call-template name="resultat"/></td>
                    </tr>
                  </xsl:for-each>
                </tbody>
              </table>
            </section>
          </xsl:if>

          <xsl:variable name="travaux" select="$items[self::tlch or self::tlchulp or self::tlcodman]"/>
          <xsl:if test="$travaux or $outil/@constatation != '' or $outil/@DiagnosticCause != '' or $outil/@RemedeIntervention != '' or $items[self::arbre]/conclusion">
            <section>
              <h2>@P102-SPYXML</h2>
              <dl class="grille">
                <xsl:call-template name="champ"><xsl:with-param name="libelle">@P83-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="$outil/@constatation"/></xsl:call-template>
                <xsl:call-template name="champ"><xsl:with-param name="libelle">@P85-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="$outil/@DiagnosticCause"/></xsl:call-template>
                <xsl:for-each select="$items[self::arbre]/conclusion">
                  <xsl:call-template name="champ">
                    <xsl:with-param name="libelle">@P58-SPYXML</xsl:with-param>
                    <xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param>
                    <xsl:with-param name="el" select="'conclusion'"/>
                  </xsl:call-template>
                </xsl:for-each>
                <xsl:call-template name="champ"><xsl:with-param name="libelle">@P86-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="$outil/@RemedeIntervention"/></xsl:call-template>
              </dl>
              <xsl:if test="$travaux">
                <table>
                  <thead><tr><th>@P10-SPYXML</th><th>@P102-SPYXML</th><th>@P37-SPYXML</th></tr></thead>
                  <tbody>
                    <xsl:for-each select="$travaux">
                      <tr data-el="{local-name()}">
                        <td><xsl:for-each select="systeme[1]"><xsl:call-template name="systeme"/></xsl:for-each></td>
                        <td>
                          <xsl:choose>
                            <xsl:when test="self::tlcodman">@P47-SPYXML</xsl:when>
                            <xsl:otherwise>@P52-SPYXML</xsl:otherwise>
                          </xsl:choose>
                        </td>
                        <td><xsl:call-template name="resultat"/></td>
                      </tr>
                    </xsl:for-each>
                  </tbody>
                </table>
              </xsl:if>
            </section>
          </xsl:if>

          <xsl:if test="$outil/@resultat">
            <section>
              <h2>@P37-SPYXML</h2>
              <p class="resultat-final">
                <xsl:call-template name="resultat">
                  <xsl:with-param name="res" select="$outil/@resultat"/>
                  <xsl:with-param name="texte"><xsl:call-template name="texte-resultat-intervention"><xsl:with-param name="res" select="$outil/@resultat"/></xsl:call-template></xsl:with-param>
                </xsl:call-template>
              </p>
            </section>
          </xsl:if>
          </main>

          <xsl:call-template name="pied"/>
        </div>
      </body>
    </html>
  </xsl:template>



  <xsl:template name="systeme">
    <xsl:variable name="t"><xsl:call-template name="texte"/></xsl:variable>
    <xsl:choose>
      <xsl:when test="normalize-space($t) != ''"><xsl:value-of select="$t"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="attribut"><xsl:with-param name="a" select="@famille"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
