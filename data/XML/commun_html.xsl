<?xml version="1.0" encoding="UTF-8"?>
<!--
  Shared look of every HTML projection: page head with the inline style
  (screen and print, no script, no outside resource), direction, generic
  rendering of any element and small helpers. Included by the trace and
  report HTML sheets; parameters and texts come from commun_textes.xsl.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tr="urn:spyorvex:traduction"
    exclude-result-prefixes="tr">

  <xsl:include href="commun_textes.xsl"/>

  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <!-- Language tag of the page from the ISO code the library speaks. -->
  <xsl:variable name="langHtml">
    <xsl:choose>
      <xsl:when test="$lang = 'GB'">en</xsl:when>
      <xsl:when test="$lang = 'CZ'">cs</xsl:when>
      <xsl:when test="$lang = 'SE'">sv</xsl:when>
      <xsl:when test="$lang = 'DK'">da</xsl:when>
      <xsl:when test="$lang = 'GR'">el</xsl:when>
      <xsl:when test="$lang = 'JP'">ja</xsl:when>
      <xsl:when test="$lang = 'CN'">zh</xsl:when>
      <xsl:when test="$lang = 'KR'">ko</xsl:when>
      <xsl:when test="$lang = 'BR'">pt-BR</xsl:when>
      <xsl:when test="$lang = 'SI'">sl</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="translate($lang, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="dir">
    <xsl:choose>
      <xsl:when test="$sens = 'rtl'">rtl</xsl:when>
      <xsl:otherwise>ltr</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:template name="doctype">
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE html&gt;&#10;</xsl:text>
  </xsl:template>

  <!-- The head of every page: title and the whole style, inline. -->
  <xsl:template name="tete">
    <xsl:param name="titre"/>
    <head>
      <meta name="viewport" content="width=device-width, initial-scale=1"/>
      <title><xsl:value-of select="$titre"/></title>
      <style>
:root{--encre:#1d2430;--doux:#5b6575;--trait:#d5dae1;--fond:#f4f6f9;--accent:#0b5cab;--ok:#1e7b34;--nok:#b3261e;--part:#a15c00;--neutre:#5b6575}
*{box-sizing:border-box}
html{font:15px/1.45 "Segoe UI","DejaVu Sans",Arial,sans-serif;color:var(--encre);background:var(--fond)}
body{margin:0;padding:1.5rem}
.page{max-width:64rem;margin:0 auto;background:#fff;border:1px solid var(--trait);border-radius:6px;padding:1.5rem 2rem 2rem}
header.entete{border-bottom:3px solid var(--accent);padding-bottom:.8rem;margin-bottom:1.2rem}
h1{font-size:1.6rem;margin:0 0 .3rem;color:var(--accent)}
.sous-titre{color:var(--doux);margin:0}
h2{font-size:1.15rem;margin:1.6rem 0 .6rem;padding:.3rem .6rem;background:var(--fond);border-inline-start:4px solid var(--accent)}
h3{font-size:1rem;margin:1rem 0 .4rem}
section,.carte{break-inside:avoid-page}
.carte{border:1px solid var(--trait);border-radius:4px;padding:.6rem .8rem;margin:.6rem 0}
.grille{display:grid;grid-template-columns:repeat(auto-fit,minmax(15rem,1fr));gap:.2rem 1.5rem;margin:.4rem 0}
dl{margin:0}
.champ{display:flex;gap:.5rem}
.champ dt{color:var(--doux);min-width:9rem}
.champ dd{margin:0;font-weight:600;overflow-wrap:anywhere}
table{border-collapse:collapse;width:100%;margin:.4rem 0}
th,td{text-align:start;padding:.3rem .5rem;border-bottom:1px solid var(--trait);vertical-align:top}
th{background:var(--fond);font-weight:600;color:var(--doux)}
tbody tr:nth-child(even) td{background:#fafbfc}
.code{font-family:"DejaVu Sans Mono",Consolas,monospace}
.etiquette{display:inline-block;padding:0 .45rem;border-radius:3px;font-size:.85em;font-weight:600;border:1px solid currentColor;margin:0 .3rem}
.ok{color:var(--ok)}.nok{color:var(--nok)}.partiel{color:var(--part)}.neutre{color:var(--neutre)}
.detail{color:var(--doux);font-size:.92em}
.detail ul{margin:.2rem 0;padding-inline-start:1.2rem}
.generique{border:1px dashed var(--trait);border-radius:4px;padding:.3rem .6rem;margin:.3rem 0;font-size:.92em}
.generique .nom{font-family:"DejaVu Sans Mono",Consolas,monospace;color:var(--accent);margin-inline-end:.5rem}
.generique .attr{margin-inline-end:.8rem}
.ctx+.ctx::before{content:" \00B7  "}
.qr{margin:.3rem 0;padding-inline-start:.8rem;border-inline-start:3px solid var(--trait)}
.qr .question{font-weight:600}
footer{margin-top:2rem;color:var(--doux);font-size:.85em;border-top:1px solid var(--trait);padding-top:.5rem}
[dir=rtl] .champ dt{min-width:7rem}
@media print{
  @page{size:A4;margin:14mm 12mm}
  html{font-size:10pt;background:#fff}
  body{padding:0}
  .page{border:0;padding:0;max-width:none}
  h2{background:none;border-inline-start:3pt solid #000;color:#000}
  h1{color:#000}
  header.entete{border-color:#000}
  tr,.carte,.qr{break-inside:avoid}
  h2,h3{break-after:avoid}
  .etiquette{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
      </style>
    </head>
  </xsl:template>



  <!-- One "label: value" pair, left out when the value is empty. -->
  <xsl:template name="champ">
    <xsl:param name="libelle"/>
    <xsl:param name="valeur"/>
    <xsl:param name="el" select="''"/>
    <xsl:if test="normalize-space($valeur) != ''">
      <div class="champ">
        <xsl:if test="$el != ''"><xsl:attribute name="data-el"><xsl:value-of select="$el"/></xsl:attribute></xsl:if>
        <dt><xsl:value-of select="$libelle"/></dt>
        <dd><xsl:value-of select="$valeur"/></dd>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- A result as a coloured label (OK, NOK, PARTIEL, ANNUL...). -->
  <xsl:template name="resultat">
    <xsl:param name="res" select="@res"/>
    <xsl:param name="texte" select="''"/>
    <xsl:variable name="classe">
      <xsl:choose>
        <xsl:when test="$res = 'OK' or $res = 'RESOLU' or $res = '1'">ok</xsl:when>
        <xsl:when test="$res = 'NOK' or $res = 'NON_RESOLU' or $res = '2'">nok</xsl:when>
        <xsl:when test="$res = 'PARTIEL' or $res = '3'">partiel</xsl:when>
        <xsl:otherwise>neutre</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="string($res) != ''">
      <span class="etiquette {$classe}">
        <xsl:choose>
          <xsl:when test="string($texte) != ''"><xsl:value-of select="$texte"/></xsl:when>
          <xsl:otherwise><xsl:call-template name="texte-resultat"><xsl:with-param name="res" select="$res"/></xsl:call-template></xsl:otherwise>
        </xsl:choose>
      </span>
    </xsl:if>
  </xsl:template>


  <!-- Whatever a sheet does not know about an element: the attributes and
       children whose names are not in the lists ("|a|b|"), shown as they are. -->
  <xsl:template name="autres">
    <xsl:param name="attributs" select="'||'"/>
    <xsl:param name="enfants" select="'||'"/>
    <xsl:variable name="a" select="@*[namespace-uri() = ''][not(contains($attributs, concat('|', local-name(), '|')))]"/>
    <xsl:if test="$a">
      <div class="generique">
        <xsl:for-each select="$a">
          <span class="attr"><span class="nom"><xsl:value-of select="local-name()"/></span><xsl:call-template name="attribut"><xsl:with-param name="a" select="."/></xsl:call-template></span>
        </xsl:for-each>
      </div>
    </xsl:if>
    <xsl:apply-templates mode="generique" select="*[not(contains($enfants, concat('|', local-name(), '|')))]"/>
  </xsl:template>

  <!-- Generic rendering: name, attributes, text, children; nothing dropped. -->
  <xsl:template match="*" mode="generique">
    <div class="generique" data-el="{local-name()}">
      <span class="nom"><xsl:value-of select="local-name()"/></span>
      <xsl:for-each select="@*[namespace-uri() = '']">
        <span class="attr"><xsl:value-of select="local-name()"/> = <xsl:call-template name="attribut"><xsl:with-param name="a" select="."/></xsl:call-template></span>
      </xsl:for-each>
      <xsl:variable name="t"><xsl:call-template name="texte"/></xsl:variable>
      <xsl:if test="not(phrase) and normalize-space($t) != ''"><span class="texte"><xsl:value-of select="$t"/></span></xsl:if>
      <xsl:apply-templates mode="generique" select="*"/>
    </div>
  </xsl:template>

  <xsl:template match="phrase" mode="generique">
    <span class="phrase" data-el="phrase"><xsl:value-of select="@tr:texte"/></span>
  </xsl:template>

  <xsl:template name="pied">
    <footer>@P106-SPYXML</footer>
  </xsl:template>

</xsl:stylesheet>
