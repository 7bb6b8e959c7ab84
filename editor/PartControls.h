#pragma once

// The parameter form of a part's type, from the template "PTCFGRTMPL" ('TTXT'): the item
// "ptcfgrtmpl", in it the item named by the part's type code, in that the item "controls".
// The template is read and parsed at every call and its tree dropped before returning.
// Main thread only.

class CTXsPartCfgFrame;
class LPane;
class LResSource;
struct CRecord;

// A new form frame for part in parent (the caller owns it); null when the part is null, or
// the template is missing, does not parse, or has no "controls" for the part's type. source
// null: the resource chain.
CTXsPartCfgFrame* LoadPartControls(LPane* parent, const CRecord* part, LResSource* source = nullptr);
