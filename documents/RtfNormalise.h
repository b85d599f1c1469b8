#pragma once
// Word processors write a template's Japanese as escapes and split phrases into several
// runs; normalising a template once makes every placeholder of it findable as the escaped
// form of its name.
#include "platform/core/String.h"

// The three normalisation passes of an RTF template, run in this order so that every
// placeholder of the template stands in one piece as the escaped form of its name.
void DecodeRtfHexBytes(LPCSTR lpszPath);
BOOL JoinSplitPlaceholders(LPCSTR lpszPath);
void EncodeRtfDbcs(LPCSTR lpszPath);
// The same passes on a text in memory.
CString DecodeRtfHexBytesText(const CString& strRtf);
CString JoinSplitPlaceholdersText(const CString& strRtf, BOOL* pbJoined = nullptr);
CString EncodeRtfDbcsText(const CString& strRtf);
// Whether the template's present content has been normalised; MarkTemplateNormalised
// records that it has (its size and time beside it, in a hidden file), so a template
// copied in, downloaded or saved again by a word processor counts as not normalised.
BOOL IsTemplateNormalised(LPCSTR lpszPath);
void MarkTemplateNormalised(LPCSTR lpszPath);
// Runs the three passes on an RTF template (any other template is only marked) unless its
// content is normalised already; bForce runs them anyway.
void NormaliseTemplate(LPCSTR lpszPath, BOOL bForce);
