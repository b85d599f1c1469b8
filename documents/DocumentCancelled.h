#pragma once
// Thrown by a value provider when the user leaves a question the document cannot do without:
// the generator ends that document quietly and writes nothing (CReplaceDoc::Generate).
struct CDocumentCancelled {};
