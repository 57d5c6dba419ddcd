<?xml version="1.0" encoding="UTF-8"?>
<!--
  Texts shared by the HTML and text projections: the sheet parameters, the
  text of phrases and encoded values, result and yes/no texts. Included by
  commun_html.xsl and commun_txt.xsl.

  Parameters given by the XML function library to every sheet:
    mode  1 expert, 2 client
    lang  ISO code of the language (FR, GB...)
    sens  ltr or rtl
  Labels are phrase references ("@P12-SPYXML", dictionary SPYXML of
  data/dico) written in the sheets' literal texts: the library replaces
  each one by its phrase in the page's language when it loads a sheet.
  The translated document carries the text of every phrase in the
  attribute tr:texte of its phrase element, the text of an encoded element
  text in tr:texte of the element, and of an encoded attribute value in
  the attribute of the same name in the tr namespace.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:param name="mode" select="1"/>
  <xsl:param name="lang" select="'FR'"/>
  <xsl:param name="sens" select="'ltr'"/>

  <!-- Text of a phrase, or of an element or attribute that may hold an
       encoded phrase: the translation when the library made one. -->
  <xsl:template name="texte">
    <xsl:param name="de" select="."/>
    <xsl:choose>
      <xsl:when test="$de/self::phrase"><xsl:value-of select="$de/@tr:texte"/></xsl:when>
      <xsl:when test="$de/phrase"><xsl:value-of select="$de/phrase[1]/@tr:texte"/></xsl:when>
      <xsl:when test="$de/@tr:texte"><xsl:value-of select="$de/@tr:texte"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="normalize-space($de/text())"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Value of an attribute, translated when it was an encoded phrase. -->
  <xsl:template name="attribut">
    <xsl:param name="a"/>
    <xsl:variable name="nom" select="local-name($a)"/>
    <xsl:choose>
      <xsl:when test="$a/../@tr:*[local-name() = $nom]">
        <xsl:value-of select="$a/../@tr:*[local-name() = $nom]"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$a"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="texte-resultat">
    <xsl:param name="res" select="@res"/>
    <xsl:choose>
      <xsl:when test="$res = 'OK'">@P94-SPYXML</xsl:when>
      <xsl:when test="$res = 'NOK'">@P95-SPYXML</xsl:when>
      <xsl:when test="$res = 'PARTIEL'">@P96-SPYXML</xsl:when>
      <xsl:when test="$res = 'ANNUL'">@P97-SPYXML</xsl:when>
      <xsl:when test="$res = 'ANNUL_APPLIC'">@P98-SPYXML</xsl:when>
      <xsl:when test="$res = 'RESOLU'">@P99-SPYXML</xsl:when>
      <xsl:when test="$res = 'NON_RESOLU'">@P100-SPYXML</xsl:when>
      <xsl:when test="$res = 'ABANDON'">@P101-SPYXML</xsl:when>
      <xsl:otherwise><xsl:value-of select="$res"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="oui-non">
    <xsl:param name="v"/>
    <xsl:choose>
      <xsl:when test="$v = '1'">@P88-SPYXML</xsl:when>
      <xsl:when test="$v = '0'">@P89-SPYXML</xsl:when>
      <xsl:otherwise><xsl:value-of select="$v"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The result of the job as the client chapter holds it (1 repaired,
       2 not repaired, 3 pending). -->
  <xsl:template name="texte-resultat-intervention">
    <xsl:param name="res" select="@resultat"/>
    <xsl:choose>
      <xsl:when test="$res = '1'">@P90-SPYXML</xsl:when>
      <xsl:when test="$res = '2'">@P91-SPYXML</xsl:when>
      <xsl:when test="$res = '3'">@P92-SPYXML</xsl:when>
      <xsl:when test="string($res) != ''">@P93-SPYXML</xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The vehicle's name and its code, the code alone when they are the
       same text. -->
  <xsl:template name="nom-vehicule">
    <xsl:variable name="texte"><xsl:call-template name="texte"/></xsl:variable>
    <xsl:variable name="t" select="normalize-space($texte)"/>
    <xsl:variable name="lcdv"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@lcdv"/></xsl:call-template></xsl:variable>
    <xsl:value-of select="$t"/>
    <xsl:if test="$t != '' and $lcdv != '' and $lcdv != $t">
      <xsl:text> (</xsl:text><xsl:value-of select="$lcdv"/><xsl:text>)</xsl:text>
    </xsl:if>
    <xsl:if test="$t = ''"><xsl:value-of select="$lcdv"/></xsl:if>
  </xsl:template>

  <!-- A value of the tool information: the placeholders the library
       writes for what it could not learn, in the reader's language. -->
  <xsl:template name="valeur-outil">
    <xsl:param name="v"/>
    <xsl:choose>
      <xsl:when test="$v = 'Indefini'">@P117-SPYXML</xsl:when>
      <xsl:when test="$v = 'inconnu'">@P93-SPYXML</xsl:when>
      <xsl:otherwise><xsl:value-of select="$v"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A mileage with its unit. -->
  <xsl:template name="kilometrage">
    <xsl:param name="v"/>
    <xsl:variable name="n" select="normalize-space($v)"/>
    <xsl:value-of select="$n"/>
    <xsl:if test="$n != '' and not(contains($n, 'km'))"><xsl:text> km</xsl:text></xsl:if>
  </xsl:template>

  <!-- A value of a fault context (the attribute in hand) with its unit. -->
  <xsl:template name="valeur-contexte">
    <xsl:variable name="n" select="local-name()"/>
    <xsl:value-of select="."/>
    <xsl:choose>
      <xsl:when test="$n = 'km'"><xsl:text> km</xsl:text></xsl:when>
      <xsl:when test="$n = 'batterie'"><xsl:text> V</xsl:text></xsl:when>
      <xsl:when test="$n = 'vitesse'"><xsl:text> km/h</xsl:text></xsl:when>
      <xsl:when test="$n = 'regime'"><xsl:text> </xsl:text>@P295-SPYXML</xsl:when>
      <xsl:when test="$n = 'Teau' or $n = 'Text'"><xsl:text> °C</xsl:text></xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The label of a value of XML_InfosGenerales. -->
  <xsl:template name="nom-info-generale">
    <xsl:variable name="n" select="local-name()"/>
    <xsl:choose>
      <xsl:when test="$n = 'application'">@P296-SPYXML</xsl:when>
      <xsl:when test="$n = 'formatSortie'">@P297-SPYXML</xsl:when>
      <xsl:when test="$n = 'typeFichier'">@P298-SPYXML</xsl:when>
      <xsl:when test="$n = 'version'">@P54-SPYXML</xsl:when>
      <xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- What a record of a chapter is, for the chapter index; a record the
       sheets do not know keeps its element name. -->
  <xsl:template name="nom-enregistrement">
    <xsl:param name="n" select="local-name()"/>
    <xsl:choose>
      <xsl:when test="$n = 'infoCons'">@P65-SPYXML</xsl:when>
      <xsl:when test="$n = 'infoOutil'">@P72-SPYXML</xsl:when>
      <xsl:when test="$n = 'NomFichierSave'">@P109-SPYXML</xsl:when>
      <xsl:when test="$n = 'autre'">@P67-SPYXML</xsl:when>
      <xsl:when test="$n = 'vehicule'">@P4-SPYXML</xsl:when>
      <xsl:when test="$n = 'opr'">@P5-SPYXML</xsl:when>
      <xsl:when test="$n = 'modifopr'">@P6-SPYXML</xsl:when>
      <xsl:when test="$n = 'vin'">@P7-SPYXML</xsl:when>
      <xsl:when test="$n = 'systeme'">@P10-SPYXML</xsl:when>
      <xsl:when test="$n = 'lisfam'">@P9-SPYXML</xsl:when>
      <xsl:when test="$n = 'GestComp'">@P13-SPYXML</xsl:when>
      <xsl:when test="$n = 'Calcul'">@P118-SPYXML</xsl:when>
      <xsl:when test="$n = 'def'">@P119-SPYXML</xsl:when>
      <xsl:when test="$n = 'effdef'">@P36-SPYXML</xsl:when>
      <xsl:when test="$n = 'mpm'">@P38-SPYXML</xsl:when>
      <xsl:when test="$n = 'jdd'">@P120-SPYXML</xsl:when>
      <xsl:when test="$n = 'tlch'">@P121-SPYXML</xsl:when>
      <xsl:when test="$n = 'tlchulp'">@P122-SPYXML</xsl:when>
      <xsl:when test="$n = 'tlcodman' or $n = 'partlcod' or $n = 'valtlcod'">@P47-SPYXML</xsl:when>
      <xsl:when test="$n = 'arbre'">@P57-SPYXML</xsl:when>
      <xsl:when test="$n = 'listearbre'">@P123-SPYXML</xsl:when>
      <xsl:when test="$n = 'celarbre'">@P124-SPYXML</xsl:when>
      <xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The kinds of record of a chapter in their order, a run of records of
       one kind named once: "Control unit, Fault, Measures". -->
  <xsl:template name="enregistrements">
    <xsl:for-each select="*">
      <xsl:if test="position() = 1 or local-name(preceding-sibling::*[1]) != local-name()">
        <xsl:if test="position() &gt; 1">, </xsl:if>
        <xsl:call-template name="nom-enregistrement"/>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>
