<?xml version="1.0" encoding="UTF-8"?>
<!--
  Pieces shared by the preparation report text (crpvn_txt.xsl) and the
  battery charge test text (crbatt_txt.xsl): the page frame, the
  identification and the battery state. Included after commun_txt.xsl.
  Labels are phrases of dictionary PVNXML.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:template name="page-cr">
    <xsl:param name="titre"/>
    <xsl:variable name="id" select="/CR_PVN/IDENTIFICATION[1]"/>
    <xsl:variable name="vehicule"><xsl:call-template name="texte"><xsl:with-param name="de" select="$id/Vehicule"/></xsl:call-template></xsl:variable>
    <xsl:call-template name="titre-page">
      <xsl:with-param name="titre" select="$titre"/>
      <xsl:with-param name="sous-titre" select="concat($vehicule, '  ', $id/CodeVIN, '  ', $id/Date, ' ', $id/Heure)"/>
    </xsl:call-template>
    <xsl:apply-templates select="/CR_PVN/*[not(self::XML_InfosGenerales)]"/>
    <xsl:value-of select="$nl"/>
    <xsl:value-of select="$tiret"/><xsl:value-of select="$nl"/>
    <xsl:text>@P31-PVNXML</xsl:text><xsl:value-of select="$nl"/>
  </xsl:template>

  <xsl:template match="IDENTIFICATION">
    <xsl:call-template name="titre"><xsl:with-param name="titre">@P3-PVNXML</xsl:with-param></xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P6-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="Vehicule"/></xsl:call-template></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P7-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur" select="CodeVIN"/>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P8-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur"><xsl:if test="normalize-space(Km) != ''"><xsl:value-of select="normalize-space(Km)"/><xsl:text> </xsl:text>@P30-PVNXML</xsl:if></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P9-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur" select="Date"/>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P10-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur" select="Heure"/>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P11-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur" select="concat(PrenomPreparateur, ' ', NomPreparateur)"/>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P12-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur" select="Site"/>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P13-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="Pays"/></xsl:call-template></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P5-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="TypeOutil"/></xsl:call-template></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P4-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="VersionCD"/></xsl:call-template></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="autres">
      <xsl:with-param name="enfants" select="'|VersionCD|TypeOutil|Vehicule|CodeVIN|Km|Date|Heure|NomPreparateur|PrenomPreparateur|Site|Pays|'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- "[OK] text" or "[NOK] text". -->
  <xsl:template name="synthese-ligne">
    <xsl:param name="synthese"/>
    <xsl:param name="texte"/>
    <xsl:variable name="s"><xsl:call-template name="texte"><xsl:with-param name="de" select="$synthese"/></xsl:call-template></xsl:variable>
    <xsl:call-template name="ligne">
      <xsl:with-param name="texte" select="concat('[', normalize-space($s), '] ', $texte)"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="ETAT_CHARGE_BATTERIE">
    <xsl:call-template name="titre"><xsl:with-param name="titre">@P14-PVNXML</xsl:with-param></xsl:call-template>
    <xsl:call-template name="synthese-ligne">
      <xsl:with-param name="synthese" select="ECB_Synthese"/>
      <xsl:with-param name="texte">
        <xsl:choose>
          <xsl:when test="normalize-space(ECB_Phrase) != ''"><xsl:call-template name="texte"><xsl:with-param name="de" select="ECB_Phrase"/></xsl:call-template></xsl:when>
          <xsl:otherwise>@P32-PVNXML</xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:if test="ECB_Tension_Batterie and string(number(ECB_Tension_Batterie)) != 'NaN'">
      <xsl:call-template name="champ">
        <xsl:with-param name="libelle">@P15-PVNXML</xsl:with-param>
        <xsl:with-param name="valeur"><xsl:value-of select="format-number(number(ECB_Tension_Batterie), '0.00')"/><xsl:text> </xsl:text>@P29-PVNXML</xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <!-- The tester's numeric result stays on the technician's page. -->
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P19-PVNXML</xsl:with-param>
      <xsl:with-param name="valeur" select="ECB_T_CODE"/>
    </xsl:call-template>
    <xsl:call-template name="autres">
      <xsl:with-param name="enfants" select="'|ECB_Tension_Batterie|ECB_Phrase|ECB_Synthese|ECB_B_RSLT|ECB_T_CODE|'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Blocks this sheet does not know: shown as they are, never dropped. -->
  <xsl:template match="/CR_PVN/*" priority="-1">
    <xsl:value-of select="$nl"/>
    <xsl:apply-templates select="." mode="generique"/>
  </xsl:template>

</xsl:stylesheet>
