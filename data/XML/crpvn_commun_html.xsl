<?xml version="1.0" encoding="UTF-8"?>
<!--
  Pieces shared by the preparation report page (crpvn_html.xsl) and the
  battery charge test page (crbatt_html.xsl): the page frame, the
  identification and the battery state. Included after commun_html.xsl.
  Labels are phrases of dictionary PVNXML.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <!-- The whole page: header, the blocks in file order, footer. -->
  <xsl:template name="page-cr">
    <xsl:param name="titre"/>
    <xsl:call-template name="doctype"/>
    <html lang="{$langHtml}" dir="{$dir}">
      <xsl:call-template name="tete">
        <xsl:with-param name="titre" select="$titre"/>
      </xsl:call-template>
      <body>
        <div class="page" data-el="CR_PVN">
          <header class="entete">
            <h1><xsl:value-of select="$titre"/></h1>
            <xsl:for-each select="/CR_PVN/IDENTIFICATION[1]">
              <p class="sous-titre">
                <xsl:call-template name="texte"><xsl:with-param name="de" select="Vehicule"/></xsl:call-template>
                <xsl:if test="normalize-space(CodeVIN) != ''">
                  <xsl:text> · </xsl:text><span class="code"><xsl:value-of select="CodeVIN"/></span>
                </xsl:if>
                <xsl:if test="normalize-space(Date) != ''">
                  <xsl:text> · </xsl:text><xsl:value-of select="Date"/>
                  <xsl:text> </xsl:text><xsl:value-of select="Heure"/>
                </xsl:if>
              </p>
            </xsl:for-each>
          </header>
          <main><xsl:apply-templates select="/CR_PVN/*[not(self::XML_InfosGenerales)]"/></main>
          <xsl:call-template name="pied-cr"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="pied-cr">
    <footer>@P31-PVNXML</footer>
  </xsl:template>

  <xsl:template match="IDENTIFICATION">
    <section data-el="IDENTIFICATION">
      <h2>@P3-PVNXML</h2>
      <dl class="grille">
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P6-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="Vehicule"/></xsl:call-template></xsl:with-param>
          <xsl:with-param name="el" select="'Vehicule'"/>
        </xsl:call-template>
        <!-- The VIN in the fixed font and never broken across lines. -->
        <xsl:if test="normalize-space(CodeVIN) != ''">
          <div class="champ" data-el="CodeVIN">
            <dt>@P7-PVNXML</dt>
            <dd class="code" style="white-space:nowrap;overflow-wrap:normal"><xsl:value-of select="CodeVIN"/></dd>
          </div>
        </xsl:if>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P8-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur"><xsl:if test="normalize-space(Km) != ''"><xsl:value-of select="normalize-space(Km)"/><xsl:text> </xsl:text>@P30-PVNXML</xsl:if></xsl:with-param>
          <xsl:with-param name="el" select="'Km'"/>
        </xsl:call-template>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P9-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur" select="Date"/>
          <xsl:with-param name="el" select="'Date'"/>
        </xsl:call-template>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P10-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur" select="Heure"/>
          <xsl:with-param name="el" select="'Heure'"/>
        </xsl:call-template>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P11-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur" select="normalize-space(concat(PrenomPreparateur, ' ', NomPreparateur))"/>
          <xsl:with-param name="el" select="'NomPreparateur'"/>
        </xsl:call-template>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P12-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur" select="Site"/>
          <xsl:with-param name="el" select="'Site'"/>
        </xsl:call-template>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P13-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="Pays"/></xsl:call-template></xsl:with-param>
          <xsl:with-param name="el" select="'Pays'"/>
        </xsl:call-template>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P5-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="TypeOutil"/></xsl:call-template></xsl:with-param>
          <xsl:with-param name="el" select="'TypeOutil'"/>
        </xsl:call-template>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P4-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="VersionCD"/></xsl:call-template></xsl:with-param>
          <xsl:with-param name="el" select="'VersionCD'"/>
        </xsl:call-template>
      </dl>
      <xsl:call-template name="autres">
        <xsl:with-param name="enfants" select="'|VersionCD|TypeOutil|Vehicule|CodeVIN|Km|Date|Heure|NomPreparateur|PrenomPreparateur|Site|Pays|'"/>
      </xsl:call-template>
    </section>
  </xsl:template>

  <!-- "@TOK" and "@TNOK" as a coloured label. -->
  <xsl:template name="synthese">
    <xsl:param name="de"/>
    <xsl:variable name="classe">
      <xsl:choose>
        <xsl:when test="normalize-space($de) = '@TOK'">ok</xsl:when>
        <xsl:when test="normalize-space($de) = '@TNOK'">nok</xsl:when>
        <xsl:otherwise>neutre</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <span class="etiquette {$classe}" data-el="{local-name($de)}"><xsl:call-template name="texte"><xsl:with-param name="de" select="$de"/></xsl:call-template></span>
  </xsl:template>

  <xsl:template match="ETAT_CHARGE_BATTERIE">
    <section data-el="ETAT_CHARGE_BATTERIE">
      <h2>@P14-PVNXML</h2>
      <p class="carte">
        <xsl:call-template name="synthese"><xsl:with-param name="de" select="ECB_Synthese"/></xsl:call-template><xsl:text> </xsl:text>
        <xsl:choose>
          <xsl:when test="normalize-space(ECB_Phrase) != ''">
            <xsl:call-template name="texte"><xsl:with-param name="de" select="ECB_Phrase"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>@P32-PVNXML</xsl:otherwise>
        </xsl:choose>
      </p>
      <dl class="grille">
        <xsl:if test="ECB_Tension_Batterie and string(number(ECB_Tension_Batterie)) != 'NaN'">
          <xsl:call-template name="champ">
            <xsl:with-param name="libelle">@P15-PVNXML</xsl:with-param>
            <xsl:with-param name="valeur"><xsl:value-of select="format-number(number(ECB_Tension_Batterie), '0.00')"/><xsl:text> </xsl:text>@P29-PVNXML</xsl:with-param>
            <xsl:with-param name="el" select="'ECB_Tension_Batterie'"/>
          </xsl:call-template>
        </xsl:if>
        <!-- The tester's numeric result is for the technician; -1 is the
             writer's mark of no result. -->
        <xsl:if test="$mode = 1 and normalize-space(ECB_B_RSLT) != '-1'">
          <xsl:call-template name="champ">
            <xsl:with-param name="libelle">@P18-PVNXML</xsl:with-param>
            <xsl:with-param name="valeur" select="ECB_B_RSLT"/>
            <xsl:with-param name="el" select="'ECB_B_RSLT'"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:call-template name="champ">
          <xsl:with-param name="libelle">@P19-PVNXML</xsl:with-param>
          <xsl:with-param name="valeur" select="ECB_T_CODE"/>
          <xsl:with-param name="el" select="'ECB_T_CODE'"/>
        </xsl:call-template>
      </dl>
      <xsl:call-template name="autres">
        <xsl:with-param name="enfants" select="'|ECB_Tension_Batterie|ECB_Phrase|ECB_Synthese|ECB_B_RSLT|ECB_T_CODE|'"/>
      </xsl:call-template>
    </section>
  </xsl:template>

  <!-- Blocks this sheet does not know: shown as they are, never dropped. -->
  <xsl:template match="/CR_PVN/*" priority="-1">
    <xsl:apply-templates select="." mode="generique"/>
  </xsl:template>

</xsl:stylesheet>
