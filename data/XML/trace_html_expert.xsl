<?xml version="1.0" encoding="UTF-8"?>
<!--
  Trace to HTML for the technician: every record of the trace, grouped as
  a diagnosis is read (vehicle, systems, faults, measures, data sets,
  telecoding, downloads, diagnostic tree), the client chapter as heading.
  Records this sheet does not know are shown generically, never dropped.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_html.xsl"/>

  <xsl:variable name="client" select="/Trace/chapitre[number(@code) = 1][1]"/>
  <xsl:variable name="items" select="/Trace/chapitre[not(number(@code) = 1)]/*"/>
  <xsl:variable name="connus" select="'|vehicule|opr|modifopr|vin|systeme|Calcul|lisfam|GestComp|def|effdef|jdd|mpm|tlch|tlchulp|tlcodman|partlcod|valtlcod|arbre|listearbre|celarbre|'"/>

  <xsl:template match="/">
    <xsl:call-template name="doctype"/>
    <xsl:variable name="titre">
      <xsl:call-template name="titre-trace"/>
    </xsl:variable>
    <html lang="{$langHtml}" dir="{$dir}">
      <xsl:call-template name="tete">
        <xsl:with-param name="titre" select="$titre"/>
      </xsl:call-template>
      <body>
        <div class="page" data-el="Trace">
          <xsl:apply-templates select="/*" mode="page">
            <xsl:with-param name="titre" select="$titre"/>
          </xsl:apply-templates>
        </div>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="titre-trace">
    <xsl:variable name="nom" select="$client/NomFichierSave"/>
    <xsl:variable name="t"><xsl:call-template name="texte"><xsl:with-param name="de" select="$nom"/></xsl:call-template></xsl:variable>
    <xsl:choose>
      <xsl:when test="$nom and normalize-space($t) != '' and $t != 'UNKNOWN'"><xsl:value-of select="$t"/></xsl:when>
      <xsl:otherwise>@P1-SPYXML</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A root other than Trace: shown as it is. -->
  <xsl:template match="*" mode="page">
    <xsl:param name="titre"/>
    <header class="entete"><h1><xsl:value-of select="$titre"/></h1></header>
    <main><xsl:apply-templates select="." mode="generique"/></main>
    <xsl:call-template name="pied"/>
  </xsl:template>

  <xsl:template match="/Trace" mode="page">
    <xsl:param name="titre"/>
    <header class="entete">
      <h1><xsl:value-of select="$titre"/></h1>
      <p class="sous-titre">
        <xsl:for-each select="$items[self::vehicule][1]">
          <xsl:call-template name="nom-vehicule"/>
        </xsl:for-each>
        <xsl:for-each select="$items[self::vin][1]">
          <xsl:text> · </xsl:text><span class="code"><xsl:value-of select="@num"/></span>
        </xsl:for-each>
        <xsl:if test="@tr:date"><xsl:text> · </xsl:text><xsl:value-of select="@tr:date"/></xsl:if>
      </p>
    </header>

    <main>
    <xsl:apply-templates select="$client"/>

    <xsl:call-template name="section">
      <xsl:with-param name="titre">@P3-SPYXML</xsl:with-param>
      <xsl:with-param name="contenu" select="$items[self::vehicule or self::opr or self::modifopr or self::vin]"/>
      <xsl:with-param name="grille" select="true()"/>
    </xsl:call-template>
    <xsl:call-template name="section">
      <xsl:with-param name="titre">@P8-SPYXML</xsl:with-param>
      <xsl:with-param name="contenu" select="$items[self::lisfam or self::systeme or self::GestComp]"/>
    </xsl:call-template>

    <xsl:variable name="defauts" select="$items[self::Calcul or self::def]"/>
    <xsl:if test="$defauts">
      <section>
        <h2>@P16-SPYXML</h2>
        <xsl:apply-templates select="$items[self::Calcul]"/>
        <xsl:if test="$items[self::def]">
          <xsl:call-template name="table-defauts">
            <xsl:with-param name="defauts" select="$items[self::def]"/>
          </xsl:call-template>
        </xsl:if>
      </section>
    </xsl:if>

    <xsl:if test="$items[self::effdef]">
      <section>
        <h2>@P36-SPYXML</h2>
        <table>
          <thead><tr><th>@P10-SPYXML</th><th>@P37-SPYXML</th></tr></thead>
          <tbody><xsl:apply-templates select="$items[self::effdef]"/></tbody>
        </table>
      </section>
    </xsl:if>

    <xsl:call-template name="section">
      <xsl:with-param name="titre">@P38-SPYXML</xsl:with-param>
      <xsl:with-param name="contenu" select="$items[self::mpm]"/>
    </xsl:call-template>
    <xsl:call-template name="section">
      <xsl:with-param name="titre">@P45-SPYXML</xsl:with-param>
      <xsl:with-param name="contenu" select="$items[self::jdd]"/>
    </xsl:call-template>

    <xsl:if test="$items[self::tlcodman or self::partlcod or self::valtlcod]">
      <section>
        <h2>@P47-SPYXML</h2>
        <xsl:apply-templates select="$items[self::tlcodman]"/>
        <xsl:if test="$items[self::partlcod]">
          <xsl:call-template name="table-parametres">
            <xsl:with-param name="parametres" select="$items[self::partlcod]"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:if test="$items[self::valtlcod]">
          <ul><xsl:apply-templates select="$items[self::valtlcod]"/></ul>
        </xsl:if>
      </section>
    </xsl:if>

    <xsl:if test="$items[self::tlch or self::tlchulp]">
      <section>
        <h2>@P52-SPYXML</h2>
        <table>
          <thead><tr><th>@P10-SPYXML</th><th>@P53-SPYXML</th><th>@P55-SPYXML</th><th>@P54-SPYXML</th><th>@P37-SPYXML</th></tr></thead>
          <xsl:apply-templates select="$items[self::tlch or self::tlchulp]"/>
        </table>
      </section>
    </xsl:if>

    <xsl:call-template name="section">
      <xsl:with-param name="titre">@P57-SPYXML</xsl:with-param>
      <xsl:with-param name="contenu" select="$items[self::arbre or self::listearbre or self::celarbre]"/>
    </xsl:call-template>

    <xsl:variable name="inconnus" select="$items[not(contains($connus, concat('|', local-name(), '|')))] | *[not(self::chapitre or self::XML_InfosGenerales)]"/>
    <xsl:if test="$inconnus">
      <section>
        <h2>@P64-SPYXML</h2>
        <xsl:apply-templates select="$inconnus" mode="generique"/>
      </section>
    </xsl:if>

    <section>
      <h2>@P116-SPYXML</h2>
      <table>
        <thead><tr><th>@P104-SPYXML</th><th>@P115-SPYXML</th></tr></thead>
        <tbody>
          <xsl:for-each select="chapitre">
            <tr data-el="chapitre">
              <td class="code"><xsl:value-of select="@code"/></td>
              <td><xsl:call-template name="enregistrements"/></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
    </section>
    </main>

    <!-- The expert page names the file's format, each value labelled. -->
    <footer>
      <span>@P106-SPYXML</span>
      <xsl:for-each select="XML_InfosGenerales">
        <span data-el="XML_InfosGenerales">
          <xsl:for-each select="*">
            <xsl:text> · </xsl:text>
            <span data-el="{local-name()}">
              <xsl:call-template name="nom-info-generale"/>
              <xsl:text> : </xsl:text><xsl:value-of select="normalize-space(text())"/>
            </span>
          </xsl:for-each>
        </span>
      </xsl:for-each>
    </footer>
  </xsl:template>

  <!-- A section with a title, left out when it has nothing to show. -->
  <xsl:template name="section">
    <xsl:param name="titre"/>
    <xsl:param name="contenu"/>
    <xsl:param name="grille" select="false()"/>
    <xsl:if test="$contenu">
      <section>
        <h2><xsl:value-of select="$titre"/></h2>
        <xsl:choose>
          <xsl:when test="$grille"><dl class="grille"><xsl:apply-templates select="$contenu"/></dl></xsl:when>
          <xsl:otherwise><xsl:apply-templates select="$contenu"/></xsl:otherwise>
        </xsl:choose>
      </section>
    </xsl:if>
  </xsl:template>

  <!-- Client and vehicle information chapter -->
  <xsl:template match="chapitre">
    <section class="carte" data-el="chapitre">
      <h2>@P113-SPYXML</h2>
      <dl class="grille">
        <xsl:apply-templates select="infoCons | NomFichierSave | autre"/>
      </dl>
      <xsl:apply-templates select="infoOutil"/>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|code|'"/>
        <xsl:with-param name="enfants" select="'|infoCons|infoOutil|NomFichierSave|autre|'"/>
      </xsl:call-template>
    </section>
  </xsl:template>

  <xsl:template match="infoCons">
    <xsl:variable name="adresse"><xsl:for-each select="adr"><xsl:call-template name="texte"/></xsl:for-each></xsl:variable>
    <xsl:if test="normalize-space($adresse) != ''">
      <div class="champ" data-el="infoCons"><dt>@P65-SPYXML</dt><dd>
        <xsl:for-each select="adr"><span data-el="adr"><xsl:call-template name="texte"/></span></xsl:for-each>
      </dd></div>
    </xsl:if>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P71-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="adr/@code"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P68-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@telfixe"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P69-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@telport"/></xsl:call-template>
    <xsl:call-template name="champ"><xsl:with-param name="libelle">@P70-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@fax"/></xsl:call-template>
    <xsl:for-each select="technicien">
      <div class="champ" data-el="technicien"><dt>@P66-SPYXML</dt><dd><xsl:call-template name="texte"/></dd></div>
    </xsl:for-each>
    <xsl:call-template name="autres">
      <xsl:with-param name="attributs" select="'|telfixe|telport|fax|pays|'"/>
      <xsl:with-param name="enfants" select="'|adr|technicien|'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="NomFichierSave">
    <div class="champ" data-el="NomFichierSave"><dt>@P109-SPYXML</dt><dd><xsl:call-template name="texte"/></dd></div>
  </xsl:template>

  <xsl:template match="autre">
    <xsl:for-each select="client">
      <div class="champ" data-el="autre"><dt>@P67-SPYXML</dt><dd data-el="client"><xsl:call-template name="texte"/></dd></div>
    </xsl:for-each>
    <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|client|'"/></xsl:call-template>
  </xsl:template>

  <!-- The tool, then the vehicle and the work that the entry window
       filled in (the chapter keeps them all on infoOutil). -->
  <xsl:template match="infoOutil">
    <h3>@P72-SPYXML</h3>
    <dl class="grille" data-el="infoOutil">
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P73-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@NumSerie"/></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P74-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="@NumMiseJrCd"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P75-SPYXML</xsl:with-param><xsl:with-param name="valeur"><xsl:call-template name="valeur-outil"><xsl:with-param name="v" select="@NumMiseJrTele"/></xsl:call-template></xsl:with-param></xsl:call-template>
      <xsl:call-template name="champ"><xsl:with-param name="libelle">@P76-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@NumDAM"/></xsl:call-template>
    </dl>
    <h3>@P294-SPYXML</h3>
    <dl class="grille">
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
    </dl>
    <xsl:call-template name="autres">
      <xsl:with-param name="attributs" select="'|NumSerie|NumMiseJrCd|NumMiseJrTele|NumDAM|VinSaisieClient|kilometrage|securite|Panne|DesignationPiece|Cause_CL_APV|constatation|option|DiagnosticCause|RemedeIntervention|immatriculation|resultat|'"/>
    </xsl:call-template>
  </xsl:template>



  <!-- Identification -->

  <xsl:template match="vehicule">
    <div class="champ" data-el="vehicule"><dt>@P4-SPYXML</dt><dd><xsl:call-template name="nom-vehicule"/></dd></div>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|lcdv|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
  </xsl:template>
  <xsl:template match="opr">
    <div class="champ" data-el="opr"><dt>@P5-SPYXML</dt><dd><xsl:value-of select="@num"/></dd></div>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/></xsl:call-template>
  </xsl:template>
  <xsl:template match="modifopr">
    <div class="champ" data-el="modifopr"><dt>@P6-SPYXML</dt><dd><xsl:value-of select="@num"/></dd></div>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/></xsl:call-template>
  </xsl:template>
  <xsl:template match="vin">
    <div class="champ" data-el="vin"><dt>@P7-SPYXML</dt><dd class="code"><xsl:value-of select="@num"/></dd></div>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/></xsl:call-template>
  </xsl:template>

  <!-- Systems and control units -->
  <xsl:template name="nom-systeme">
    <xsl:variable name="t"><xsl:call-template name="texte"/></xsl:variable>
    <xsl:variable name="f"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@famille"/></xsl:call-template></xsl:variable>
    <xsl:choose>
      <xsl:when test="normalize-space($t) != ''"><xsl:value-of select="$t"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$f"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="systeme">
    <span data-el="systeme"><xsl:call-template name="nom-systeme"/>
      <xsl:if test="@famille and phrase"><xsl:text> </xsl:text><span class="detail">· <xsl:call-template name="attribut"><xsl:with-param name="a" select="@famille"/></xsl:call-template></span></xsl:if>
    </span>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|famille|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="chapitre/systeme">
    <div class="carte"><strong>@P10-SPYXML</strong> : <xsl:apply-templates select="." mode="simple"/></div>
  </xsl:template>
  <xsl:template match="systeme" mode="simple">
    <span data-el="systeme"><xsl:call-template name="nom-systeme"/></span>
    <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|famille|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="lisfam">
    <div class="carte" data-el="lisfam">
      <h3>@P9-SPYXML</h3>
      <ul>
        <xsl:for-each select="famille">
          <li data-el="famille"><xsl:call-template name="texte"/></li>
        </xsl:for-each>
      </ul>
      <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|famille|'"/></xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template match="GestComp">
    <div class="carte" data-el="GestComp">
      <h3>@P13-SPYXML</h3>
      <dl class="grille">
        <xsl:for-each select="systeme">
          <div class="champ"><dt>@P10-SPYXML</dt><dd><xsl:apply-templates select="." mode="simple"/></dd></div>
        </xsl:for-each>
        <xsl:for-each select="numcomp">
          <div class="champ" data-el="numcomp"><dt>@P14-SPYXML</dt><dd class="code"><xsl:call-template name="texte"/></dd></div>
        </xsl:for-each>
        <xsl:for-each select="versionlogiciel">
          <div class="champ" data-el="versionlogiciel"><dt>@P15-SPYXML</dt><dd class="code"><xsl:call-template name="texte"/></dd></div>
        </xsl:for-each>
      </dl>
      <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|systeme|numcomp|versionlogiciel|'"/></xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template match="Calcul">
    <div class="carte" data-el="Calcul">
      <h3>
        <xsl:choose>
          <xsl:when test="systeme"><xsl:apply-templates select="systeme[1]" mode="simple"/></xsl:when>
          <xsl:otherwise>@P10-SPYXML</xsl:otherwise>
        </xsl:choose>
        <xsl:text> </xsl:text>
        <xsl:for-each select="comdiag"><span class="etiquette ok" data-el="comdiag">@P12-SPYXML</span></xsl:for-each>
      </h3>
      <xsl:choose>
        <xsl:when test="def">
          <xsl:call-template name="table-defauts"><xsl:with-param name="defauts" select="def"/></xsl:call-template>
        </xsl:when>
        <xsl:otherwise><p class="detail">@P105-SPYXML</p></xsl:otherwise>
      </xsl:choose>
      <xsl:for-each select="systeme[position() &gt; 1]"><xsl:apply-templates select="." mode="simple"/></xsl:for-each>
      <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|comdiag|systeme|def|'"/></xsl:call-template>
    </div>
  </xsl:template>

  <!-- Faults -->
  <xsl:template name="table-defauts">
    <xsl:param name="defauts"/>
    <table>
      <thead><tr><th>@P17-SPYXML</th><th>@P18-SPYXML</th><th>@P19-SPYXML</th><th>@P20-SPYXML</th></tr></thead>
      <xsl:apply-templates select="$defauts"/>
    </table>
  </xsl:template>

  <xsl:template match="def">
    <tbody data-el="def">
      <tr>
        <td class="code"><xsl:value-of select="@codedef"/></td>
        <td class="code"><xsl:value-of select="@pcode"/></td>
        <td>
          <xsl:for-each select="deflib"><span data-el="deflib"><xsl:call-template name="texte"/></span></xsl:for-each>
          <xsl:if test="@fauxdef = '1'"><xsl:text> </xsl:text><span class="etiquette partiel">@P21-SPYXML</span></xsl:if>
          <xsl:for-each select="defdist"><xsl:text> </xsl:text><span class="etiquette neutre" data-el="defdist">@P22-SPYXML</span></xsl:for-each>
          <xsl:for-each select="deffug"><xsl:text> </xsl:text><span class="etiquette neutre" data-el="deffug">@P23-SPYXML</span></xsl:for-each>
          <xsl:for-each select="defdiag"><xsl:text> </xsl:text><span class="etiquette neutre" data-el="defdiag">@P24-SPYXML</span></xsl:for-each>
        </td>
        <td><xsl:for-each select="defcarac"><span data-el="defcarac"><xsl:call-template name="texte"/></span></xsl:for-each></td>
      </tr>
      <xsl:if test="VA or ctxtapp or ctxtdisp or *[not(contains('|deflib|defcarac|defdist|deffug|defdiag|VA|ctxtapp|ctxtdisp|', concat('|', local-name(), '|')))] or @*[namespace-uri() = ''][not(contains('|codedef|pcode|fauxdef|', concat('|', local-name(), '|')))]">
        <tr>
          <td colspan="4" class="detail">
            <xsl:if test="VA">
              <div>@P25-SPYXML :
                <ul>
                  <xsl:for-each select="VA">
                    <li data-el="VA"><xsl:call-template name="attribut"><xsl:with-param name="a" select="@libelle"/></xsl:call-template> = <strong><xsl:value-of select="@Valeur"/></strong><xsl:text> </xsl:text><xsl:value-of select="@Unite"/>
                      <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|libelle|Valeur|Unite|'"/></xsl:call-template>
                    </li>
                  </xsl:for-each>
                </ul>
              </div>
            </xsl:if>
            <xsl:apply-templates select="ctxtapp | ctxtdisp"/>
            <xsl:call-template name="autres">
              <xsl:with-param name="attributs" select="'|codedef|pcode|fauxdef|'"/>
              <xsl:with-param name="enfants" select="'|deflib|defcarac|defdist|deffug|defdiag|VA|ctxtapp|ctxtdisp|'"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:if>
    </tbody>
  </xsl:template>

  <xsl:template match="ctxtapp | ctxtdisp">
    <div data-el="{local-name()}">
      <xsl:choose>
        <xsl:when test="self::ctxtapp">@P26-SPYXML</xsl:when>
        <xsl:otherwise>@P27-SPYXML</xsl:otherwise>
      </xsl:choose>
      <xsl:text> : </xsl:text>
      <!-- Real separators, not style: a copy of the page or its text
           rendering keeps the values apart. -->
      <xsl:for-each select="@groupe | @km | @batterie | @donneeSEV | @vitesse | @regime | @Teau | @Text">
        <xsl:if test="position() &gt; 1"><xsl:text> · </xsl:text></xsl:if>
        <span class="ctx">
          <xsl:choose>
            <xsl:when test="local-name() = 'groupe'">@P28-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'km'">@P29-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'batterie'">@P30-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'donneeSEV'">@P31-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'vitesse'">@P32-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'regime'">@P33-SPYXML</xsl:when>
            <xsl:when test="local-name() = 'Teau'">@P34-SPYXML</xsl:when>
            <xsl:otherwise>@P35-SPYXML</xsl:otherwise>
          </xsl:choose>
          <xsl:text> </xsl:text><xsl:call-template name="valeur-contexte"/>
        </span>
      </xsl:for-each>
      <xsl:if test="jddva">
        <ul>
          <xsl:for-each select="jddva">
            <li data-el="jddva"><span data-el="libctxt"><xsl:call-template name="texte"><xsl:with-param name="de" select="libctxt"/></xsl:call-template></span> = <strong data-el="valctxt"><xsl:call-template name="texte"><xsl:with-param name="de" select="valctxt"/></xsl:call-template></strong>
              <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|libctxt|valctxt|'"/></xsl:call-template>
            </li>
          </xsl:for-each>
        </ul>
      </xsl:if>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|groupe|km|batterie|donneeSEV|vitesse|regime|Teau|Text|'"/>
        <xsl:with-param name="enfants" select="'|jddva|'"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template match="effdef">
    <tr data-el="effdef">
      <td><xsl:apply-templates select="systeme" mode="simple"/></td>
      <td><xsl:call-template name="resultat"/>
        <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|res|'"/><xsl:with-param name="enfants" select="'|systeme|'"/></xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <!-- Measures -->
  <xsl:template match="mpm">
    <div class="carte" data-el="mpm">
      <h3><xsl:call-template name="texte"/></h3>
      <table>
        <thead><tr><th>@P48-SPYXML</th><th>@P39-SPYXML</th><th>@P40-SPYXML</th><th>@P41-SPYXML</th><th>@P42-SPYXML</th><th>@P43-SPYXML</th></tr></thead>
        <tbody>
          <xsl:for-each select="mesure">
            <tr data-el="mesure">
              <td><xsl:call-template name="texte"/>
                <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|valeur|unite|min|max|conforme|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
              </td>
              <td><strong><xsl:value-of select="@valeur"/></strong></td>
              <td><xsl:value-of select="@unite"/></td>
              <td><xsl:value-of select="@min"/></td>
              <td><xsl:value-of select="@max"/></td>
              <td>
                <xsl:choose>
                  <xsl:when test="@conforme = '1'"><span class="etiquette ok">@P43-SPYXML</span></xsl:when>
                  <xsl:when test="@conforme = '0'"><span class="etiquette nok">@P44-SPYXML</span></xsl:when>
                </xsl:choose>
              </td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
      <xsl:call-template name="autres"><xsl:with-param name="enfants" select="'|phrase|mesure|'"/></xsl:call-template>
    </div>
  </xsl:template>

  <!-- Data sets -->
  <xsl:template match="jdd">
    <div class="carte" data-el="jdd">
      <h3><xsl:call-template name="texte"/>
        <xsl:if test="@ref"><xsl:text> </xsl:text><span class="detail code">@P46-SPYXML <xsl:value-of select="@ref"/></span></xsl:if>
      </h3>
      <xsl:for-each select="systeme"><p><strong>@P10-SPYXML</strong> : <xsl:apply-templates select="." mode="simple"/></p></xsl:for-each>
      <xsl:if test="donnee">
        <table>
          <thead><tr><th>@P111-SPYXML</th><th>@P39-SPYXML</th><th>@P40-SPYXML</th></tr></thead>
          <tbody>
            <xsl:for-each select="donnee">
              <tr data-el="donnee">
                <td><xsl:call-template name="texte"/>
                  <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|valeur|unite|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
                </td>
                <td><strong><xsl:value-of select="@valeur"/></strong></td>
                <td><xsl:value-of select="@unite"/></td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </xsl:if>
      <xsl:if test="def">
        <xsl:call-template name="table-defauts"><xsl:with-param name="defauts" select="def"/></xsl:call-template>
      </xsl:if>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|ref|'"/>
        <xsl:with-param name="enfants" select="'|phrase|systeme|donnee|def|'"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <!-- Telecoding -->
  <xsl:template match="tlcodman">
    <div class="carte" data-el="tlcodman">
      <h3>
        <xsl:choose>
          <xsl:when test="systeme"><xsl:apply-templates select="systeme[1]" mode="simple"/></xsl:when>
          <xsl:otherwise>@P47-SPYXML</xsl:otherwise>
        </xsl:choose>
        <xsl:text> </xsl:text><xsl:call-template name="resultat"/>
      </h3>
      <xsl:if test="partlcod">
        <xsl:call-template name="table-parametres"><xsl:with-param name="parametres" select="partlcod"/></xsl:call-template>
      </xsl:if>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|res|'"/>
        <xsl:with-param name="enfants" select="'|systeme|partlcod|'"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template name="table-parametres">
    <xsl:param name="parametres"/>
    <table>
      <thead><tr><th>@P48-SPYXML</th><th>@P17-SPYXML</th><th>@P49-SPYXML</th><th>@P50-SPYXML</th><th>@P51-SPYXML</th></tr></thead>
      <tbody><xsl:apply-templates select="$parametres"/></tbody>
    </table>
  </xsl:template>

  <xsl:template match="partlcod">
    <tr data-el="partlcod">
      <td><xsl:call-template name="texte"/>
        <xsl:call-template name="autres">
          <xsl:with-param name="attributs" select="'|code|modif|'"/>
          <xsl:with-param name="enfants" select="'|phrase|ancval|nouvval|'"/>
        </xsl:call-template>
      </td>
      <td class="code"><xsl:value-of select="@code"/></td>
      <td><xsl:for-each select="ancval"><span data-el="ancval"><xsl:apply-templates select="valtlcod" mode="valeur"/></span></xsl:for-each></td>
      <td><xsl:for-each select="nouvval"><span data-el="nouvval"><xsl:apply-templates select="valtlcod" mode="valeur"/></span></xsl:for-each></td>
      <td>
        <xsl:call-template name="oui-non"><xsl:with-param name="v" select="@modif"/></xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <xsl:template match="valtlcod" mode="valeur">
    <span data-el="valtlcod"><span class="code"><xsl:value-of select="@valeur"/></span>
      <xsl:if test="phrase"> (<xsl:call-template name="texte"/>)</xsl:if>
      <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|valeur|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
    </span>
  </xsl:template>

  <xsl:template match="valtlcod">
    <li><strong>@P39-SPYXML</strong> : <xsl:apply-templates select="." mode="valeur"/></li>
  </xsl:template>

  <!-- Downloads -->
  <xsl:template match="tlch | tlchulp">
    <tbody data-el="{local-name()}">
      <tr>
        <td><xsl:apply-templates select="systeme" mode="simple"/></td>
        <td class="code"><xsl:value-of select="@fichier"/></td>
        <td class="code"><xsl:value-of select="@versionprec"/></td>
        <td class="code"><xsl:value-of select="@version"/></td>
        <td><xsl:call-template name="resultat"/>
          <xsl:call-template name="autres">
            <xsl:with-param name="attributs" select="'|fichier|version|versionprec|res|'"/>
            <xsl:with-param name="enfants" select="'|systeme|ulp|'"/>
          </xsl:call-template>
        </td>
      </tr>
      <xsl:for-each select="ulp">
        <tr data-el="ulp" class="detail">
          <td>@P56-SPYXML</td>
          <td class="code"><xsl:value-of select="@fichier"/></td>
          <td></td>
          <td class="code"><xsl:value-of select="@version"/></td>
          <td><xsl:call-template name="resultat"/>
            <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|fichier|version|res|'"/></xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
    </tbody>
  </xsl:template>

  <!-- Diagnostic tree -->
  <xsl:template match="arbre">
    <div class="carte" data-el="arbre">
      <h3><xsl:call-template name="texte"/><xsl:text> </xsl:text><xsl:call-template name="resultat"/></h3>
      <dl class="grille">
        <xsl:call-template name="champ"><xsl:with-param name="libelle">@P46-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@ref"/></xsl:call-template>
        <xsl:call-template name="champ"><xsl:with-param name="libelle">@P54-SPYXML</xsl:with-param><xsl:with-param name="valeur" select="@version"/></xsl:call-template>
        <xsl:for-each select="conclusion">
          <div class="champ" data-el="conclusion"><dt>@P58-SPYXML</dt><dd><xsl:call-template name="texte"/></dd></div>
        </xsl:for-each>
      </dl>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|ref|version|res|'"/>
        <xsl:with-param name="enfants" select="'|phrase|conclusion|'"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template match="listearbre">
    <div class="qr" data-el="listearbre">
      <xsl:for-each select="question"><div class="question" data-el="question"><xsl:call-template name="texte"/></div></xsl:for-each>
      <ol>
        <xsl:for-each select="choix">
          <li data-el="choix">
            <xsl:call-template name="texte"/>
            <xsl:if test="@num = ../@retenu"><xsl:text> </xsl:text><span class="etiquette ok">@P62-SPYXML</span></xsl:if>
            <xsl:call-template name="autres"><xsl:with-param name="attributs" select="'|num|'"/><xsl:with-param name="enfants" select="'|phrase|'"/></xsl:call-template>
          </li>
        </xsl:for-each>
      </ol>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|retenu|'"/>
        <xsl:with-param name="enfants" select="'|question|choix|'"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template match="celarbre">
    <div class="qr" data-el="celarbre">
      <xsl:if test="@num"><span class="detail">@P63-SPYXML <xsl:value-of select="@num"/> · </span></xsl:if>
      <xsl:for-each select="question"><span class="question" data-el="question"><xsl:call-template name="texte"/></span></xsl:for-each>
      <xsl:for-each select="reponse"> → <strong data-el="reponse"><xsl:call-template name="texte"/></strong></xsl:for-each>
      <xsl:for-each select="commentaire"><div class="detail" data-el="commentaire"><xsl:call-template name="texte"/></div></xsl:for-each>
      <xsl:call-template name="autres">
        <xsl:with-param name="attributs" select="'|num|'"/>
        <xsl:with-param name="enfants" select="'|question|reponse|commentaire|'"/>
      </xsl:call-template>
    </div>
  </xsl:template>

</xsl:stylesheet>
