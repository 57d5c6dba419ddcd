<?xml version="1.0" encoding="UTF-8"?>
<!--
  Trace to plain text: the content of the technician's HTML page, section
  by section, for a terminal or a printer. Unknown records are shown
  generically.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_txt.xsl"/>

  <xsl:variable name="client" select="/Trace/chapitre[number(@code) = 1][1]"/>
  <xsl:variable name="items" select="/Trace/chapitre[not(number(@code) = 1)]/*"/>
  <xsl:variable name="connus" select="'|vehicule|opr|modifopr|vin|systeme|Calcul|lisfam|GestComp|def|effdef|jdd|mpm|tlch|tlchulp|tlcodman|partlcod|valtlcod|arbre|listearbre|celarbre|'"/>

  <xsl:template match="/">
    <xsl:apply-templates select="*" mode="page"/>
  </xsl:template>

  <xsl:template match="*" mode="page">
    <xsl:call-template name="titre-page"><xsl:with-param name="titre">@P1-SPYXML</xsl:with-param></xsl:call-template>
    <xsl:apply-templates select="." mode="generique"/>
    <xsl:call-template name="pied"/>
  </xsl:template>

  <xsl:template match="/Trace" mode="page">
    <xsl:variable name="nom"><xsl:call-template name="texte"><xsl:with-param name="de" select="$client/NomFichierSave"/></xsl:call-template></xsl:variable>
    <xsl:call-template name="titre-page">
      <xsl:with-param name="titre">
        <xsl:choose>
          <xsl:when test="$client/NomFichierSave and normalize-space($nom) != '' and $nom != 'UNKNOWN'"><xsl:value-of select="$nom"/></xsl:when>
          <xsl:otherwise>@P1-SPYXML</xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
      <xsl:with-param name="sous-titre">
        <xsl:for-each select="$items[self::vehicule][1]"><xsl:call-template name="nom-vehicule"/></xsl:for-each>
        <xsl:for-each select="$items[self::vin][1]"> - <xsl:value-of select="@num"/></xsl:for-each>
        <xsl:if test="@tr:date"> - <xsl:value-of select="@tr:date"/></xsl:if>
      </xsl:with-param>
    </xsl:call-template>

    <xsl:apply-templates select="$client"/>

    <xsl:if test="$items[self::vehicule or self::opr or self::modifopr or self::vin]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P3-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::vehicule or self::opr or self::modifopr or self::vin]"/>
    </xsl:if>
    <xsl:if test="$items[self::lisfam or self::systeme or self::GestComp]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P8-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::lisfam or self::systeme or self::GestComp]"/>
    </xsl:if>
    <xsl:if test="$items[self::Calcul or self::def]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P16-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::Calcul or self::def]"/>
    </xsl:if>
    <xsl:if test="$items[self::effdef]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P36-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::effdef]"/>
    </xsl:if>
    <xsl:if test="$items[self::mpm]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P38-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::mpm]"/>
    </xsl:if>
    <xsl:if test="$items[self::jdd]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P45-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::jdd]"/>
    </xsl:if>
    <xsl:if test="$items[self::tlcodman or self::partlcod or self::valtlcod]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P47-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::tlcodman or self::partlcod or self::valtlcod]"/>
    </xsl:if>
    <xsl:if test="$items[self::tlch or self::tlchulp]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P52-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::tlch or self::tlchulp]"/>
    </xsl:if>
    <xsl:if test="$items[self::arbre or self::listearbre or self::celarbre]">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P57-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$items[self::arbre or self::listearbre or self::celarbre]"/>
    </xsl:if>
    <xsl:variable name="inconnus" select="$items[not(contains($connus, concat('|', local-name(), '|')))] | *[not(self::chapitre or self::XML_InfosGenerales)]"/>
    <xsl:if test="$inconnus">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P64-SPYXML</xsl:with-param></xsl:call-template>
      <xsl:apply-templates select="$inconnus" mode="generique"/>
    </xsl:if>

    <!-- A workshop document: the chapter codes and the file's format stay on
         the expert page. -->
    <xsl:call-template name="pied"/>
  </xsl:template>

  <!-- Client and vehicle information chapter -->
  <xsl:template match="chapitre">
    <xsl:call-template name="titre"><xsl:with-param name="titre">@P113-SPYXML</xsl:with-param></xsl:call-template>
    <xsl:for-each select="infoCons">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P65-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="adr"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P71-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="adr/@code"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P68-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@telfixe"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P69-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@telport"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P70-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@fax"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P66-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="technicien"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|telfixe|telport|fax|pays|'"/>
        <xsl:with-param name="enfants" select="'|adr|technicien|'"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="NomFichierSave">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P109-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="autre">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P67-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="client"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|client|'"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="infoOutil">
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P72-SPYXML</xsl:with-param><xsl:with-param name="retrait" select="2"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P73-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@NumSerie"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P74-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="@NumMiseJrCd"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P75-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="@NumMiseJrTele"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P76-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@NumDAM"/></xsl:call-template>
      <xsl:call-template name="titre"><xsl:with-param name="titre">@P294-SPYXML</xsl:with-param><xsl:with-param name="retrait" select="2"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P77-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@VinSaisieClient"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P78-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@immatriculation"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P29-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="kilometrage"><xsl:with-param name="v" select="@kilometrage"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P79-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="oui-non"><xsl:with-param name="v" select="@securite"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P80-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="oui-non"><xsl:with-param name="v" select="@Panne"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P81-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@DesignationPiece"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P82-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@Cause_CL_APV"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P83-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@constatation"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P84-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@option"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P85-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@DiagnosticCause"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P86-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@RemedeIntervention"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P37-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte-resultat-intervention"/></xsl:with-param></xsl:call-template>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|NumSerie|NumMiseJrCd|NumMiseJrTele|NumDAM|VinSaisieClient|kilometrage|securite|Panne|DesignationPiece|Cause_CL_APV|constatation|option|DiagnosticCause|RemedeIntervention|immatriculation|resultat|'"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres">
      <xsl:with-param name="attributs" select="'|code|'"/>
      <xsl:with-param name="enfants" select="'|infoCons|infoOutil|NomFichierSave|autre|'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Identification -->

  <xsl:template match="vehicule">
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P4-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="nom-vehicule"/></xsl:with-param></xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|lcdv|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
  </xsl:template>
  <xsl:template match="opr">
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P5-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@num"/></xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/></xsl:call-template>
  </xsl:template>
  <xsl:template match="modifopr">
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P6-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@num"/></xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/></xsl:call-template>
  </xsl:template>
  <xsl:template match="vin">
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P7-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@num"/></xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/></xsl:call-template>
  </xsl:template>

  <!-- Systems and control units -->
  <xsl:template name="nom-systeme">
    <xsl:variable name="t"><xsl:call-template name="texte"/></xsl:variable>
    <xsl:choose>
      <xsl:when test="normalize-space($t) != ''"><xsl:value-of select="$t"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="attribut"><xsl:with-param name="a" select="@famille"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="systeme">
    <xsl:param name="retrait" select="2"/>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">@P10-SPYXML</xsl:with-param>
      <xsl:with-param name="valeur"><xsl:call-template name="nom-systeme"/><xsl:if test="@famille and phrase"> (<xsl:call-template name="attribut"><xsl:with-param name="a" select="@famille"/></xsl:call-template>)</xsl:if></xsl:with-param>
      <xsl:with-param name="retrait" select="$retrait"/>
    </xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|famille|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="lisfam">
    <xsl:for-each select="famille">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P11-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|famille|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="GestComp">
    <xsl:call-template name="ligne"><xsl:with-param name="texte">@P13-SPYXML</xsl:with-param></xsl:call-template>
    <xsl:apply-templates select="systeme"><xsl:with-param name="retrait" select="4"/></xsl:apply-templates>
    <xsl:for-each select="numcomp">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P14-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="versionlogiciel">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P15-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|systeme|numcomp|versionlogiciel|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="Calcul">
    <xsl:value-of select="$nl"/>
    <xsl:apply-templates select="systeme"/>
    <xsl:if test="comdiag">
      <xsl:call-template name="ligne"><xsl:with-param name="texte">@P12-SPYXML</xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:if>
    <xsl:apply-templates select="def"><xsl:with-param name="retrait" select="4"/></xsl:apply-templates>
    <xsl:if test="not(def)">
      <xsl:call-template name="ligne"><xsl:with-param name="texte">@P105-SPYXML</xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:if>
    <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|comdiag|systeme|def|'"/></xsl:call-template>
  </xsl:template>

  <!-- Faults -->
  <xsl:template match="def">
    <xsl:param name="retrait" select="2"/>
    <xsl:variable name="r2" select="$retrait + 4"/>
    <xsl:call-template name="ligne">
      <xsl:with-param name="retrait" select="$retrait"/>
      <xsl:with-param name="texte">
        <xsl:text>* </xsl:text><xsl:value-of select="@codedef"/>
        <xsl:if test="@pcode and @pcode != @codedef"> (<xsl:value-of select="@pcode"/>)</xsl:if>
        <xsl:for-each select="deflib"><xsl:text> </xsl:text><xsl:call-template name="texte"/></xsl:for-each>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:for-each select="defcarac">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P20-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="$r2"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="ligne">
      <xsl:with-param name="retrait" select="$r2"/>
      <xsl:with-param name="texte">
        <xsl:if test="@fauxdef = '1'">[@P21-SPYXML] </xsl:if>
        <xsl:if test="defdist">[@P22-SPYXML] </xsl:if>
        <xsl:if test="deffug">[@P23-SPYXML] </xsl:if>
        <xsl:if test="defdiag">[@P24-SPYXML] </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:for-each select="VA">
      <xsl:call-template name="champ">
        <xsl:with-param name="libelle"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@libelle"/></xsl:call-template></xsl:with-param>
        <xsl:with-param name="valeur"><xsl:value-of select="@Valeur"/><xsl:text> </xsl:text><xsl:value-of select="@Unite"/></xsl:with-param>
        <xsl:with-param name="retrait" select="$r2"/>
      </xsl:call-template>
      <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|libelle|Valeur|Unite|'"/><xsl:with-param name="retrait" select="$r2 + 2"/></xsl:call-template>
    </xsl:for-each>
    <xsl:apply-templates select="ctxtapp | ctxtdisp"><xsl:with-param name="retrait" select="$r2"/></xsl:apply-templates>
    <xsl:call-template name="autres">
      <xsl:with-param name="attributs" select="'|codedef|pcode|fauxdef|'"/>
      <xsl:with-param name="enfants" select="'|deflib|defcarac|defdist|deffug|defdiag|VA|ctxtapp|ctxtdisp|'"/>
      <xsl:with-param name="retrait" select="$r2"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="ctxtapp | ctxtdisp">
    <xsl:param name="retrait" select="6"/>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle">
        <xsl:choose>
          <xsl:when test="self::ctxtapp">@P26-SPYXML</xsl:when>
          <xsl:otherwise>@P27-SPYXML</xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
      <xsl:with-param name="valeur">
        <!-- The group only says which values the recorder took. -->
        <xsl:for-each select="@km | @batterie | @donneeSEV | @vitesse | @regime | @Teau | @Text">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:choose>
            <xsl:when test="local-name() = 'km'">@P29-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'batterie'">@P30-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'donneeSEV'">@P31-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'vitesse'">@P32-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'regime'">@P33-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'Teau'">@P34-SPYXML</xsl:when>
            <xsl:otherwise>@P35-SPYXML</xsl:otherwise>
          </xsl:choose>
          <xsl:text> </xsl:text><xsl:call-template name="valeur-contexte"/>
        </xsl:for-each>
      </xsl:with-param>
      <xsl:with-param name="retrait" select="$retrait"/>
    </xsl:call-template>
    <xsl:for-each select="jddva">
      <xsl:call-template name="champ">
        <xsl:with-param name="libelle"><xsl:call-template name="texte"><xsl:with-param name="de" select="libctxt"/></xsl:call-template></xsl:with-param>
        <xsl:with-param name="valeur"><xsl:call-template name="texte"><xsl:with-param name="de" select="valctxt"/></xsl:call-template></xsl:with-param>
        <xsl:with-param name="retrait" select="$retrait + 2"/>
      </xsl:call-template>
      <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|libctxt|valctxt|'"/><xsl:with-param name="retrait" select="$retrait + 4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres">
      <xsl:with-param name="attributs" select="'|groupe|km|batterie|donneeSEV|vitesse|regime|Teau|Text|'"/>
      <xsl:with-param name="enfants" select="'|jddva|'"/>
      <xsl:with-param name="retrait" select="$retrait + 2"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="effdef">
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle"><xsl:for-each select="systeme[1]"><xsl:call-template name="nom-systeme"/></xsl:for-each></xsl:with-param>
      <xsl:with-param name="valeur"><xsl:call-template name="texte-resultat"/></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|res|'"/><xsl:with-param name="enfants" select="'|systeme|'"/></xsl:call-template>
  </xsl:template>

  <!-- Measures -->
  <xsl:template match="mpm">
    <xsl:call-template name="ligne"><xsl:with-param name="texte"><xsl:call-template name="texte"/></xsl:with-param></xsl:call-template>
    <xsl:for-each select="mesure">
      <xsl:call-template name="champ">
        <xsl:with-param name="libelle"><xsl:call-template name="texte"/></xsl:with-param>
        <xsl:with-param name="valeur">
          <xsl:value-of select="@valeur"/><xsl:text> </xsl:text><xsl:value-of select="@unite"/>
          <xsl:if test="@min or @max"> [<xsl:value-of select="@min"/> .. <xsl:value-of select="@max"/>]</xsl:if>
          <xsl:if test="@conforme = '1'"> @P43-SPYXML</xsl:if>
          <xsl:if test="@conforme = '0'"> @P44-SPYXML</xsl:if>
        </xsl:with-param>
        <xsl:with-param name="retrait" select="4"/>
      </xsl:call-template>
      <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|valeur|unite|min|max|conforme|'"/><xsl:with-param name="enfants" select="'|phrase|'"/><xsl:with-param name="retrait" select="6"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|phrase|mesure|'"/></xsl:call-template>
  </xsl:template>

  <!-- Data sets -->
  <xsl:template match="jdd">
    <xsl:call-template name="ligne">
      <xsl:with-param name="texte"><xsl:call-template name="texte"/><xsl:if test="@ref"> (@P46-SPYXML <xsl:value-of select="@ref"/>)</xsl:if></xsl:with-param>
    </xsl:call-template>
    <xsl:apply-templates select="systeme"><xsl:with-param name="retrait" select="4"/></xsl:apply-templates>
    <xsl:for-each select="donnee">
      <xsl:call-template name="champ">
        <xsl:with-param name="libelle"><xsl:call-template name="texte"/></xsl:with-param>
        <xsl:with-param name="valeur"><xsl:value-of select="@valeur"/><xsl:text> </xsl:text><xsl:value-of select="@unite"/></xsl:with-param>
        <xsl:with-param name="retrait" select="4"/>
      </xsl:call-template>
      <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|valeur|unite|'"/><xsl:with-param name="enfants" select="'|phrase|'"/><xsl:with-param name="retrait" select="6"/></xsl:call-template>
    </xsl:for-each>
    <xsl:apply-templates select="def"><xsl:with-param name="retrait" select="4"/></xsl:apply-templates>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|ref|'"/><xsl:with-param name="enfants" select="'|phrase|systeme|donnee|def|'"/></xsl:call-template>
  </xsl:template>

  <!-- Telecoding -->
  <xsl:template match="tlcodman">
    <xsl:call-template name="ligne">
      <xsl:with-param name="texte"><xsl:for-each select="systeme[1]"><xsl:call-template name="nom-systeme"/></xsl:for-each> : <xsl:call-template name="texte-resultat"/></xsl:with-param>
    </xsl:call-template>
    <xsl:apply-templates select="partlcod"><xsl:with-param name="retrait" select="4"/></xsl:apply-templates>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|res|'"/><xsl:with-param name="enfants" select="'|systeme|partlcod|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="partlcod">
    <xsl:param name="retrait" select="2"/>
    <xsl:call-template name="champ">
      <xsl:with-param name="libelle"><xsl:call-template name="texte"/><xsl:if test="@code"> (<xsl:value-of select="@code"/>)</xsl:if></xsl:with-param>
      <xsl:with-param name="valeur">
        <xsl:for-each select="ancval/valtlcod"><xsl:apply-templates select="." mode="valeur"/></xsl:for-each>
        <xsl:text> -> </xsl:text>
        <xsl:for-each select="nouvval/valtlcod"><xsl:apply-templates select="." mode="valeur"/></xsl:for-each>
        <xsl:if test="@modif = '1'"> (@P51-SPYXML)</xsl:if>
      </xsl:with-param>
      <xsl:with-param name="retrait" select="$retrait"/>
    </xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|code|modif|'"/><xsl:with-param name="enfants" select="'|phrase|ancval|nouvval|'"/><xsl:with-param name="retrait" select="$retrait + 2"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="valtlcod" mode="valeur">
    <xsl:value-of select="@valeur"/>
    <xsl:if test="phrase"> (<xsl:call-template name="texte"/>)</xsl:if>
  </xsl:template>

  <xsl:template match="valtlcod">
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P39-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:apply-templates select="." mode="valeur"/></xsl:with-param></xsl:call-template>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|valeur|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
  </xsl:template>

  <!-- Downloads -->
  <xsl:template match="tlch | tlchulp">
    <xsl:call-template name="ligne">
      <xsl:with-param name="texte"><xsl:for-each select="systeme[1]"><xsl:call-template name="nom-systeme"/> : </xsl:for-each><xsl:value-of select="@fichier"/> : <xsl:call-template name="texte-resultat"/></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P55-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@versionprec"/><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P54-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@version"/><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    <xsl:for-each select="ulp">
      <xsl:call-template name="champ">
        <xsl:with-param name="libelle">@P56-SPYXML</xsl:with-param>
        <xsl:with-param name="valeur"><xsl:value-of select="@fichier"/><xsl:text> </xsl:text><xsl:value-of select="@version"/> : <xsl:call-template name="texte-resultat"/></xsl:with-param>
        <xsl:with-param name="retrait" select="4"/>
      </xsl:call-template>
      <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|fichier|version|res|'"/><xsl:with-param name="retrait" select="6"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|fichier|version|versionprec|res|'"/><xsl:with-param name="enfants" select="'|systeme|ulp|'"/></xsl:call-template>
  </xsl:template>

  <!-- Diagnostic tree -->
  <xsl:template match="arbre">
    <xsl:call-template name="ligne">
      <xsl:with-param name="texte"><xsl:call-template name="texte"/><xsl:if test="@res"> : <xsl:call-template name="texte-resultat"/></xsl:if></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P46-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@ref"/><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P54-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@version"/><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    <xsl:for-each select="conclusion">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P58-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|ref|version|res|'"/><xsl:with-param name="enfants" select="'|phrase|conclusion|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="listearbre">
    <xsl:for-each select="question">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P59-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="choix">
      <xsl:call-template name="ligne">
        <xsl:with-param name="texte"><xsl:value-of select="@num"/>. <xsl:call-template name="texte"/><xsl:if test="@num = ../@retenu"> (@P62-SPYXML)</xsl:if></xsl:with-param>
        <xsl:with-param name="retrait" select="6"/>
      </xsl:call-template>
      <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/><xsl:with-param name="enfants" select="'|phrase|'"/><xsl:with-param name="retrait" select="8"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|retenu|'"/><xsl:with-param name="enfants" select="'|question|choix|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="celarbre">
    <xsl:if test="@num">
      <xsl:call-template name="ligne"><xsl:with-param name="texte">@P63-SPYXML <xsl:value-of select="@num"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:if>
    <xsl:for-each select="question">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P59-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="reponse">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P60-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:for-each select="commentaire">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P61-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="texte"/></xsl:with-param><xsl:with-param name="retrait" select="4"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/><xsl:with-param name="enfants" select="'|question|reponse|commentaire|'"/></xsl:call-template>
  </xsl:template>

</xsl:stylesheet>
