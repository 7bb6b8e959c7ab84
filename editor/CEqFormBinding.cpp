/*
 * Moves values as texts between a form's controls and a record, matched by control id.
 * FillFormFromRecord walks the record and looks up controls; FillFormFromParams walks the controls
 * and follows each id into nested parameter lists; SetRecordFieldFromForm takes one control's
 * value back into the record. The last two both split ids with SplitKeyPath, so a nested value is
 * looked up along the path it was written to.
 */
#include "editor/CEqFormBinding.h"

#include "controls/CEqCtl.h"
#include "document/CRecord.h"
#include "document/Params.h"
#include "editor/CEqForm.h"
#include "foundation/FourCCText.h"
#include "foundation/LStrArray.h"
#include "foundation/NumberText.h"

void FillFormFromRecord(CEqForm* form, const CRecord* record)
{
    if (!form || !record || !record->mClass)
        return;
    if (IsParamsRecord(record)) {
        LStr name, value;
        for (u32 i = 0; GetParamAt(record, i, &name, &value); ++i) {
            // The parameter's name is compared with the whole id; no key path is followed here,
            // unlike in FillFormFromParams.
            if (CEqCtl* control = form->FindById(name))
                control->SetValue(value);
        }
        return;
    }
    const CRecordClass* cls = record->mClass;
    for (u32 i = 0; i < cls->FieldCount(); ++i) {
        const CRecordField& field = cls->Field(i);
        if (!field.IsNamed())
            continue;
        CEqCtl* control = form->FindById(FourCCToString(field.mCode));
        if (!control)
            continue;
        switch (field.mKind) {
        case kFieldString:
            control->SetValue(GetStringField(record, u8(i)));
            break;
        case kFieldFloat:
            control->SetValue(FormatFloat(field.mDecimals, GetFloatField(record, u8(i))));
            break;
        case kFieldU8:
            control->SetValue(FormatInt(GetU8Field(record, u8(i))));
            break;
        default:
            break;
        }
    }
}

bool SetRecordFieldFromForm(LHandler* context, CEqCtl* control, CRecord* record)
{
    if (!control || !record || !record->mClass)
        return false;
    const LStr value = control->GetValue();
    if (IsParamsRecord(record)) {
        // A key path leads through nested lists, made as the value needs them, so that the
        // value is read back where it was written.
        LStrArray keys;
        SplitKeyPath(control->Id(), keys);
        if (keys.Count() <= 1) {
            SetParam(record, context, control->Id().CStr(), value);
            return true;
        }
        CRecord* list = record;
        for (u32 k = 0; list && k + 1 < keys.Count(); ++k) {
            const char* key = keys.At(k).CStr();
            // Clearing a value must not create lists, so an empty value uses the plain lookup, and
            // a missing list ends the walk with nothing to remove. For "a.b[2]" and the value "5"
            // the walk finds or makes "a", then "b" inside it, and "2" is set there.
            list = value.Length() > 0 ? GetOrAddParamRec(list, context, key) : GetParamRec(list, key);
        }
        if (list)
            SetParam(list, context, keys.At(keys.Count() - 1).CStr(), value);
        return true;
    }
    const i32 index = FindFieldIndex(record->mClass, StringToFourCC(control->Id().CStr()));
    if (index < 0)
        return false;
    const u8 field = u8(index);
    switch (record->mClass->Field(field).mKind) {
    case kFieldString:
        SetStringField(record, context, field, value, true);
        break;
    case kFieldFloat:
        SetFloatField(record, context, field, false, f32(StrToDouble(value.CStr())));
        break;
    case kFieldU8:
        SetU8Field(record, context, field, u8(StrToInt(value.CStr())), false);
        break;
    default:
        break;
    }
    // True means that the field exists; a field of a kind not handled above is left as it was.
    return true;
}

void SplitKeyPath(const LStr& text, LStrArray& keys)
{
    const char* bytes = text.CStr();
    const u32 length = text.Length();
    u32 start = 0;
    for (u32 i = 0; i <= length; ++i) {
        // The end counts as a cut so that the last piece is stored too. "a.b[2]" is cut at 1, 3, 5
        // and 6, which gives "a", "b", "2" and an empty piece that is dropped.
        const bool cut = i == length || bytes[i] == '.' || bytes[i] == '[' || bytes[i] == ']';
        if (!cut)
            continue;
        if (i > start)
            keys.InsertAt(keys.Count(), LStr(bytes + start, i - start));
        start = i + 1;
    }
}

void FillFormFromParams(const CRecord* params, CEqForm* form)
{
    if (!form)
        return;
    for (u32 row = 0; row < form->RowCount(); ++row) {
        CEqCtl* control = form->ControlAt(row);
        if (control->Id().Length() == 0)
            continue;
        LStrArray keys;
        SplitKeyPath(control->Id(), keys);
        // With null params the walk ends at once, and each control that has an id shows its
        // initial value.
        const CRecord* list = params;
        for (u32 k = 0; list && k + 1 < keys.Count(); ++k)
            list = GetParamRec(list, keys.At(k).CStr());
        LStr value;
        // A parameter that exists with an empty text still counts as found and is shown empty, not
        // as the initial value. Index 0 is a hit too.
        if (list && keys.Count() > 0 && FindParam(list, keys.At(keys.Count() - 1).CStr(), &value) >= 0)
            control->SetValue(value);
        else
            control->ShowInitial();
    }
}
